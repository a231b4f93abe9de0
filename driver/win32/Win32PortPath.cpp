/*
 * Turns a COM<number> name into its device path, or an empty string.
 */
#include "win32/Win32PortPath.h"

#include "PortName.h"

std::string DevicePathOf(const std::string& portName) {
  const std::optional<int> number = PortNumberOf(portName);
  return number ? "\\\\.\\" + PortNameOf(*number) : std::string();
}
