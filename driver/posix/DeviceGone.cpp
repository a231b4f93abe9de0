/*
 * Sorts an errno value into the set meaning a vanished device.
 */
#include "posix/DeviceGone.h"

#include <cerrno>

bool MeansDeviceGone(int error) { return error == EIO || error == ENXIO || error == ENODEV; }
