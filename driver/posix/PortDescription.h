// Which device a COM number leads to, in words for the operator: the device's path, and for
// a USB adapter what the system knows of it (maker, product and serial number, or its
// stable name under /dev/serial/by-id), or that there is no device.
#pragma once

#include <string>

#include "posix/PortNames.h"

inline constexpr const char* kSysClassTty = "/sys/class/tty";
inline constexpr const char* kSerialById = "/dev/serial/by-id";

// port: how the name resolved. sysClassTty and serialById are the kernel's tty class
// folder and the folder of stable names (parameters so that tests can lay out their own).
std::string DescribePortDevice(const PortResolution& port, const std::string& sysClassTty,
                               const std::string& serialById);

// The name under serialById that leads to device; empty when none does.
std::string StableName(const std::string& device, const std::string& serialById);
