// Which failures of a call on an open device mean that the device is gone.
#pragma once

// True for the errors of a device that is gone: EIO (a hung-up line, a closed
// pseudo-terminal peer), ENXIO and ENODEV (the driver has let the device go). The one home
// of that set: a handle's calls and an open's failure reason both ask here.
bool MeansDeviceGone(int error);
