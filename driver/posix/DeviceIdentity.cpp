/*
 * Reads sysfs to tell what stands behind a tty node, then compares or describes such identities.
 * IdentifyDevice follows the node's links and finds its entry in the tty class folder. It requires
 * hardware behind that entry, then climbs from the entry's device folder looking for USB
 * attributes. SameDevice, UsbWords and IdentityWords work only on the record it fills. Nothing
 * here opens the device itself.
 */
#include "posix/DeviceIdentity.h"

#include <filesystem>
#include <system_error>

#include "posix/SysfsText.h"

namespace fs = std::filesystem;

bool HasSerialHardware(const std::string& classEntry) {
  std::error_code error;
  // Errors from exists count as absent; a type file reading "0" makes the entry count as having no
  // hardware.
  return fs::exists(fs::path(classEntry) / "device", error) &&
         ReadFirstLine(fs::path(classEntry) / "type") != "0";
}

DeviceIdentity IdentifyDevice(const std::string& devicePath, const std::string& sysClassTty) {
  DeviceIdentity identity;
  std::error_code error;
  // A path that cannot be canonicalized, because the node is missing or a link dangles, is kept as
  // given.
  const fs::path node = fs::canonical(devicePath, error);
  identity.Path = error ? devicePath : node.string();
  // The class entry is named after the final node, e.g. /dev/serial/by-id/x resolving to
  // /dev/ttyUSB0 looks up sysClassTty/ttyUSB0.
  const fs::path entry = fs::path(sysClassTty) / fs::path(identity.Path).filename();
  // Without hardware the identity stays kNone, with only Path set.
  if (!HasSerialHardware(entry.string())) return identity;
  fs::path at = fs::canonical(entry / "device", error);
  // A device folder that cannot be resolved leaves the kind at kNone even though hardware was
  // seen.
  if (error) return identity;
  identity.Kind = DeviceKind::kUart;
  // The tty hangs below its USB interface, which hangs below the USB device: the first
  // ancestor with a vendor number is the adapter.
  for (int depth = 0; depth < 6 && at.has_relative_path(); ++depth, at = at.parent_path()) {
    // At most six levels are climbed and the climb stops at the root; an entry that never reaches
    // a folder with idVendor stays kUart.
    if (!fs::exists(at / "idVendor", error)) continue;
    identity.Kind = DeviceKind::kUsb;
    identity.Vendor = ReadFirstLine(at / "idVendor");
    identity.Product = ReadFirstLine(at / "idProduct");
    identity.Serial = ReadFirstLine(at / "serial");
    identity.Maker = ReadFirstLine(at / "manufacturer");
    identity.ProductName = ReadFirstLine(at / "product");
    // The USB device folder's name, e.g. 1-1.4, is where the adapter is plugged.
    identity.BusPosition = at.filename().string();
    break;
  }
  return identity;
}

bool SameDevice(const DeviceIdentity& lost, const DeviceIdentity& now) {
  if (lost.Kind != now.Kind) return false;
  switch (lost.Kind) {
    // Two unidentified nodes never match, so neither side of a kNone pair is ever taken back.
    case DeviceKind::kNone:
      return false;
    case DeviceKind::kUart:
      return lost.Path == now.Path;
    case DeviceKind::kUsb:
      if (lost.Vendor != now.Vendor || lost.Product != now.Product) return false;
      // Adapters of one make without serial numbers are told apart only by where they
      // are plugged.
      return lost.Serial.empty() ? now.Serial.empty() && lost.BusPosition == now.BusPosition
                                 : lost.Serial == now.Serial;
  }
  return false;
}

std::string UsbWords(const DeviceIdentity& identity) {
  if (identity.Kind != DeviceKind::kUsb) return {};
  std::string words = identity.Maker;
  // Maker and product names are joined by a space only when both exist, e.g. M and P give "M P".
  if (!identity.ProductName.empty()) words += (words.empty() ? "" : " ") + identity.ProductName;
  // With neither name the numbers stand in, e.g. vendor abc1 and product 0002 give "USB
  // abc1:0002".
  if (words.empty()) words = "USB " + identity.Vendor + ":" + identity.Product;
  if (!identity.Serial.empty()) words += ", serial " + identity.Serial;
  return words;
}

std::string IdentityWords(const DeviceIdentity& identity) {
  switch (identity.Kind) {
    case DeviceKind::kUsb:
      // An adapter without a serial number is named with its bus position too, the same way
      // SameDevice tells such adapters apart.
      return identity.Serial.empty() ? UsbWords(identity) + " at USB port " + identity.BusPosition
                                     : UsbWords(identity);
    case DeviceKind::kUart:
      return "the on-board port " + identity.Path;
    case DeviceKind::kNone:
      break;
  }
  // kNone falls through to the bare path.
  return identity.Path;
}
