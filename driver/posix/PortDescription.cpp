#include "posix/PortDescription.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "posix/OpenFailureText.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace

std::string UsbIdentity(const std::string& ttyName, const std::string& sysClassTty) {
  std::error_code error;
  fs::path at = fs::canonical(fs::path(sysClassTty) / ttyName / "device", error);
  if (error) return {};
  // The tty hangs below its USB interface, which hangs below the USB device: the first
  // ancestor with a vendor number is the adapter.
  for (int depth = 0; depth < 6 && at.has_relative_path(); ++depth, at = at.parent_path()) {
    if (!fs::exists(at / "idVendor", error)) continue;
    const std::string maker = ReadFirstLine(at / "manufacturer");
    const std::string product = ReadFirstLine(at / "product");
    const std::string serial = ReadFirstLine(at / "serial");
    std::string identity = maker;
    if (!product.empty()) identity += (identity.empty() ? "" : " ") + product;
    if (identity.empty()) {
      identity = "USB " + ReadFirstLine(at / "idVendor") + ":" + ReadFirstLine(at / "idProduct");
    }
    if (!serial.empty()) identity += ", serial " + serial;
    return identity;
  }
  return {};
}

std::string StableName(const std::string& device, const std::string& serialById) {
  std::error_code error;
  const fs::path wanted = fs::canonical(device, error);
  if (error) return {};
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

  const std::string device = linked ? port.Target : port.Path;
  std::string text = device;
  const std::string ttyName = fs::path(device).filename().string();
  std::string identity = UsbIdentity(ttyName, sysClassTty);
  const std::string stable = StableName(device, serialById);
  if (identity.empty()) identity = stable;
  if (!identity.empty()) text += " \u2014 " + identity;
  if (linked) text += "\n(through the link " + link + ")";
  return text;
}
