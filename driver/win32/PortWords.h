// What the catalogue says of a port, in words for the operator: the port list's tooltips, the
// error box for a port that is missing, and what a lost port waits for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win32/PortCatalogue.h"

namespace win32 {

// The device at portName ("com3" finds COM3), if any.
std::optional<PortDevice> FindPort(const std::vector<PortDevice>& ports,
                                   const std::string& portName);

// The USB identity in an instance ID: "USB 0403:6001, serial A1B2C3"; empty for an ID that
// names no USB vendor and product.
std::string UsbWords(const std::string& instanceId);

// A device in words: "USB Serial Port (COM3) by FTDI, USB 0403:6001, serial A1B2C3", or for
// a port without a Plug and Play device, its name and what the system says it leads to.
std::string DeviceWords(const PortDevice& device);

// The port list's tooltip for portName: the device's words, or "no device".
std::string DescribePortOn(const std::vector<PortDevice>& ports, const std::string& portName);

// The ports numbered above highest, which a list of COM1 to COM<highest> cannot offer, and
// how to give one a number in reach; empty when there are none.
std::string PortsAboveWords(const std::vector<PortDevice>& ports, int highest);

}  // namespace win32
