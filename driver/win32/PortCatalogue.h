// Which devices stand behind the COM names of this computer, as the system tells it without
// opening them: the port names it knows and the Plug and Play devices of the Ports class
// (and of the COM-port interface) that carry those names. A seam: the layer asks the
// system's catalogue (SetupApiCatalogue.cpp), tests hand it one of their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace win32 {

struct PortDevice {
  std::string PortName;  // "COM3"
  // The system's device behind the name ("\Device\VCP0"), where the system says.
  std::string Target;
  // The Plug and Play device instance ID ("USB\VID_0403&PID_6001\A1B2C3"): the same adapter
  // has the same ID under whatever number it gets. Empty for a port without one.
  std::string InstanceId;
  std::string FriendlyName;  // "USB Serial Port (COM3)"
  std::string Maker;         // "FTDI"
};

class PortCatalogue {
 public:
  virtual ~PortCatalogue() = default;
  // Every COM port present now, in order of number.
  virtual std::vector<PortDevice> Ports() = 0;
};

// The system's catalogue (the names of QueryDosDevice, SetupAPI's devices).
std::unique_ptr<PortCatalogue> SystemPortCatalogue();

}  // namespace win32
