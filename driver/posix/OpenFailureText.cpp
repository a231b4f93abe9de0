/*
 * Turns an OpenFailure into a message for the operator. The message says what the port name
 * resolved to and why opening failed, then gives a command or step that may help.
 * DescribeOpenFailure builds the text from the failure's reason, its trimmed detail and the link
 * target it is given. ShortenHome and CurrentUserName supply the paths and user name that the
 * suggested commands show.
 */
#include "posix/OpenFailureText.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Strips spaces, tabs and newlines at both ends; text that is all blanks gives an empty string.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\n");
  return text.substr(first, last - first + 1);
}

// The device a name resolved to; through a link, the device the link leads to.
std::string Resolved(const comm::OpenFailure& f, const std::string& target) {
  // An empty target, or one equal to the path, means no link was followed.
  if (target.empty() || target == f.Path) return f.Path;
  // e.g. "/dev/ttyUSB0 (through the link ~/ports/COM3)".
  return target + " (through the link " + ShortenHome(f.Path) + ")";
}

}  // namespace

std::string CurrentUserName() {
  // When the uid has no passwd entry, the text $USER goes into the suggested command instead of a
  // name.
  if (const passwd* user = getpwuid(getuid())) return user->pw_name;
  return "$USER";
}

std::string ShortenHome(const std::string& path) {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME leaves the path unchanged.
  if (home == nullptr || *home == '\0') return path;
  // The trailing slash keeps HOME=/home/ab from matching /home/abc/x, while /home/ab/ports/COM3
  // becomes ~/ports/COM3.
  const std::string prefix = std::string(home) + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return path;
  return "~/" + path.substr(prefix.size());
}

std::string DescribeOpenFailure(const comm::OpenFailure& f, const std::string& linkFolder,
                                const std::string& userName, const std::string& target) {
  using comm::OpenFailureReason;
  const std::string& port = f.PortName;
  const std::string path = Resolved(f, target);
  const std::string how = Trimmed(f.Detail);
  switch (f.Reason) {
    case OpenFailureReason::kNone:
      return {};
    case OpenFailureReason::kNoSuchDevice:
      // An empty path means the name resolved to nothing at all.
      if (path.empty()) {
        return port + " is not connected to any device. " + how +
               "\n\nPlug in the adapter, or bind the port to a device with a link, for "
               "example:\nln -s /dev/ttyUSB0 " +
               ShortenHome(linkFolder) + "/" + port;
      }
      // A target here means the link exists but leads to a missing node.
      if (!target.empty()) {
        return port + ": the link " + ShortenHome(f.Path) + " points to " + target +
               ", which does not exist.\n\nCheck that the adapter is plugged in, or point the "
               "link at the right device.";
      }
      return port + " resolved to " + path + ", but that device does not exist (" + how +
             ")\n\nCheck that the adapter is plugged in, or point the link at the right device.";
    case OpenFailureReason::kPermissionDenied: {
      // Falls back to dialout when the owning group is unknown.
      const std::string group = f.OwningGroup.empty() ? "dialout" : f.OwningGroup;
      return port + " resolved to " + path + ", and you are not allowed to open it. " + how +
             "\n\nAdd yourself to the group \"" + group +
             "\" that owns the device, then log out and in again:\nsudo usermod -aG " + group +
             " " + userName;
    }
    case OpenFailureReason::kInUse:
      return port + " resolved to " + path +
             ", which another program is using.\n\nClose the other program (another terminal, "
             "a modem manager) and press ON again.";
    case OpenFailureReason::kNotASerialDevice:
      return port + " resolved to " + path + ", which is not a serial device. " + how +
             "\n\nPoint the link at a serial device.";
    case OpenFailureReason::kOther:
      break;
  }
  // kOther ends here with the generic text.
  return port + " resolved to " + path + ", which could not be opened. " + how;
}
