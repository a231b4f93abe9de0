/*
 * Turns a COM<n> name into a device path. A link named COM<n> in the per-user port-link folder
 * wins; otherwise n picks the n-th entry of ListSerialDevices, so numbering follows its order:
 * ttyUSB, then ttyACM, then other families by name, each by numeric suffix. Every outcome sets
 * Detail in words for the operator.
 */
#include "posix/PortNames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "PortName.h"
#include "posix/DeviceIdentity.h"

namespace fs = std::filesystem;

std::string PortLinkFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // An unset or empty XDG_CONFIG_HOME falls back to HOME/.config; with HOME unset too, the path
  // starts at /.config.
  if (config != nullptr && *config != '\0') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.config";
  }
  return base + "/varmo-terminal/ports";
}

namespace {

// "ttyUSB10" -> ("ttyUSB", 10): devices sort by family, then by number, not by text.
std::pair<std::string, long> SplitNumber(const std::string& name) {
  std::size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])) != 0) --digits;
  // A name without trailing digits gets -1 and sorts before numbered names of its family.
  // "ttyUSB10" gives 10, so it follows "ttyUSB9", although as text it would come first.
  const long number = digits < name.size() ? std::strtol(name.c_str() + digits, nullptr, 10) : -1;
  return {name.substr(0, digits), number};
}

int FamilyRank(const std::string& family) {
  if (family == "ttyUSB") return 0;
  if (family == "ttyACM") return 1;
  return 2;
}

}  // namespace

std::vector<std::string> ListSerialDevices(const std::string& sysClassTty) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(sysClassTty, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("tty", 0) != 0 || !HasSerialHardware(entry.path().string())) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const auto [familyA, numberA] = SplitNumber(a);
    const auto [familyB, numberB] = SplitNumber(b);
    // The family text breaks ties between families of rank 2, so ttyAMA comes before ttyS.
    return std::tuple(FamilyRank(familyA), familyA, numberA) <
           std::tuple(FamilyRank(familyB), familyB, numberB);
  });
  std::vector<std::string> devices;
  devices.reserve(names.size());
  for (const auto& name : names) devices.push_back("/dev/" + name);
  return devices;
}

PortResolution ResolvePortName(const std::string& name, const std::string& linkFolder,
                               const std::vector<std::string>& devices) {
  PortResolution result;
  const std::optional<int> number = PortNumberOf(name);
  if (!number) {
    result.Detail = "\"" + name + "\" is not a port name of the form COM<n>.";
    return result;
  }
  const std::string canonical = PortNameOf(*number);
  const fs::path link = fs::path(linkFolder) / canonical;
  std::error_code error;
  // is_symlink comes first because exists follows the link and is false for a dangling one, which
  // must still bind the name.
  if (fs::is_symlink(link, error) || fs::exists(link, error)) {
    result.Path = link.string();
    std::error_code ignored;
    const fs::path target = fs::canonical(link, ignored);
    result.Detail = canonical + " is bound by the link " + link.string();
    // canonical leaves the path empty when the chain of links ends at nothing.
    if (!target.empty()) {
      result.Target = target.string();
      result.Detail += " to " + result.Target + ".";
      return result;
    }
    // Dangling: name what the link points to, which is what the operator has to find.
    result.Dangling = true;
    fs::path named = fs::read_symlink(link, ignored);
    if (!named.empty() && named.is_relative()) named = link.parent_path() / named;
    result.Target = named.lexically_normal().string();
    if (!result.Target.empty()) result.Detail += ", which points to " + result.Target;
    result.Detail += ".";
    return result;
  }
  // COM numbers start at 1: COM3 with four devices takes devices[2]. A number past the list leaves
  // Path empty.
  if (static_cast<std::size_t>(*number) <= devices.size()) {
    result.Path = devices[static_cast<std::size_t>(*number) - 1];
    result.Detail = canonical + " is serial device number " + std::to_string(*number) +
                    " found on this computer.";
    return result;
  }
  result.Detail = "There is no link " + link.string() + ", and " +
                  (devices.empty() ? std::string("no serial device was found")
                                   : "only " + std::to_string(devices.size()) +
                                         " serial device(s) were found") +
                  ".";
  return result;
}
