// Port names to device paths: "COM3" opens as "\\.\COM3", the only form in which COM10 and
// above open at all.
#pragma once

#include <string>

// The device path of a port name (PortName.h has the rule), or an empty string for a name
// of any other form.
std::string DevicePathOf(const std::string& portName);
