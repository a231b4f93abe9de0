#include "win32/Win32PortPath.h"

#include <cctype>

std::string DevicePathOf(const std::string& portName) {
  if (portName.size() < 4 || portName.size() > 6) return {};
  for (int i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(portName[i])) != "COM"[i]) return {};
  }
  const std::string digits = portName.substr(3);
  if (digits[0] == '0') return {};
  int number = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return {};
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 256) return {};
  return "\\\\.\\COM" + digits;
}
