/*
 * Describes for the operator where a port name leads: the device path, then what the tty class
 * folder tells of a USB adapter or, failing that, its stable name under the by-id folder, and a
 * note when a link led there.
 */
#include "posix/PortDescription.h"

#include <filesystem>
#include <system_error>

#include "posix/DeviceIdentity.h"
#include "posix/DeviceReturn.h"
#include "posix/OpenFailureText.h"

namespace fs = std::filesystem;

std::string StableName(const std::string& device, const std::string& serialById) {
  std::error_code error;
  const fs::path wanted = fs::canonical(device, error);
  if (error) return {};
  // A missing or unreadable folder yields an empty loop, so the result is empty. Matching by
  // canonical path accepts any chain of links to the device.
  for (const auto& entry : fs::directory_iterator(serialById, error)) {
    std::error_code ignored;
    if (fs::canonical(entry.path(), ignored) == wanted) return entry.path().filename().string();
  }
  return {};
}

std::string DescribePortDevice(const PortResolution& port, const std::string& sysClassTty,
                               const std::string& serialById) {
  const bool linked = !port.Target.empty();
  const std::string link = ShortenHome(port.Path);
  if (port.Path.empty()) return "no device";
  if (port.Dangling)
    return "no device: " + link + " points to " + port.Target + ", which does not exist";

  const std::string device = DeviceOf(port);
  std::string text = device;
  std::string identity = UsbWords(IdentifyDevice(device, sysClassTty));
  const std::string stable = StableName(device, serialById);
  if (identity.empty()) identity = stable;
  if (!identity.empty()) text += " \u2014 " + identity;
  if (linked) text += "\n(through the link " + link + ")";
  return text;
}
