/*
 * Turns catalogue entries into operator text. FindPort matches by the number PortNumberOf reads
 * from a name rather than by the exact string. DeviceWords prefers the friendly name, the maker
 * and the USB identity decoded from the instance ID, falling back to the raw ID; the tooltip and
 * the list of out-of-range ports are both built on it.
 */
#include "win32/PortWords.h"

#include <cctype>

#include "PortName.h"

namespace win32 {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The four hexadecimal digits after key ("VID_") in an upper-cased ID; empty when absent.
std::string FieldAfter(const std::string& id, const std::string& key) {
  const std::size_t at = id.find(key);
  // Needs four characters after the key: in "USB\VID_04", at is 4, and 4 + 4 + 4 = 12 exceeds the
  // size 10, so the field is empty.
  if (at == std::string::npos || at + key.size() + 4 > id.size()) return {};
  const std::string digits = id.substr(at + key.size(), 4);
  for (const char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
  }
  return digits;
}

// The serial number in an instance ID. "USB\VID_0403&PID_6001\A1B2C3": the last part, unless
// the system made it up from the place on the bus (it then holds '&'). A maker's own bus
// ("FTDIBUS\VID_0403+PID_6001+A1B2C3A\0000") puts it third in the middle part.
std::string SerialOf(const std::string& id) {
  const std::size_t first = id.find('\\');
  if (first == std::string::npos) return {};
  const std::size_t second = id.find('\\', first + 1);
  const std::string middle =
      id.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  // A '+' marks the maker's-bus form: in "VID_0403+PID_6001+A1B2C3A" the text after the second '+'
  // is "A1B2C3A"; a middle part with one '+' alone gives nothing.
  const std::size_t plus = middle.find('+');
  if (plus != std::string::npos) {
    const std::size_t next = middle.find('+', plus + 1);
    return next == std::string::npos ? std::string() : middle.substr(next + 1);
  }
  // An ID such as "USB\VID_0403&PID_6001", with no second backslash, has no last part to take a
  // serial from.
  if (second == std::string::npos) return {};
  const std::string last = id.substr(second + 1);
  return last.find('&') == std::string::npos ? last : std::string();
}

}  // namespace

std::optional<PortDevice> FindPort(const std::vector<PortDevice>& ports,
                                   const std::string& portName) {
  // A name without a port number never matches, not even an entry whose own name has none.
  const std::optional<int> wanted = PortNumberOf(portName);
  if (!wanted) return std::nullopt;
  for (const PortDevice& port : ports) {
    if (PortNumberOf(port.PortName) == wanted) return port;
  }
  return std::nullopt;
}

std::string UsbWords(const std::string& instanceId) {
  // Vendor and product are searched in the upper-cased ID, but the serial is taken from the ID as
  // given, so its case is kept.
  const std::string id = Upper(instanceId);
  const std::string vendor = FieldAfter(id, "VID_");
  const std::string product = FieldAfter(id, "PID_");
  if (vendor.empty() || product.empty()) return {};
  std::string words = "USB " + vendor + ":" + product;
  const std::string serial = SerialOf(instanceId);
  if (!serial.empty()) words += ", serial " + serial;
  return words;
}

std::string DeviceWords(const PortDevice& device) {
  if (device.InstanceId.empty()) {
    std::string words = device.PortName + ", a port without a Plug and Play device";
    if (!device.Target.empty()) words += " (" + device.Target + ")";
    return words;
  }
  std::string words = device.FriendlyName.empty() ? device.PortName : device.FriendlyName;
  if (!device.Maker.empty()) words += " by " + device.Maker;
  const std::string usb = UsbWords(device.InstanceId);
  // An instance ID without a USB vendor and product is shown as it stands.
  words += ", " + (usb.empty() ? device.InstanceId : usb);
  return words;
}

std::string DescribePortOn(const std::vector<PortDevice>& ports, const std::string& portName) {
  const std::optional<PortDevice> device = FindPort(ports, portName);
  return device ? DeviceWords(*device) : "no device";
}

std::string PortsAboveWords(const std::vector<PortDevice>& ports, int highest) {
  std::string listed;
  for (const PortDevice& port : ports) {
    const std::optional<int> number = PortNumberOf(port.PortName);
    // Ports whose name has no number, or whose number is within reach, are left out.
    if (!number || *number <= highest) continue;
    // A port without an instance ID is listed by its name alone.
    listed += "\n  " +
              (port.InstanceId.empty() ? port.PortName : port.PortName + ": " + DeviceWords(port));
  }
  if (listed.empty()) return {};
  // With highest 4 the text reads "(it has COM1 to 4)".
  const std::string range = "1 to " + std::to_string(highest);
  return "Ports that this list cannot offer (it has COM" + range + "):" + listed +
         "\nTo use one, give it a number from " + range +
         ": open Device Manager, \"Ports (COM & LPT)\", the port's Properties, Port Settings, "
         "Advanced, COM Port Number. Then unplug the adapter and plug it in again.";
}

}  // namespace win32
