#include "posix/SerialOpen.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "posix/DeviceGone.h"
#include "posix/PortNames.h"

using comm::OpenFailure;
using comm::OpenFailureReason;

namespace {

std::string GroupOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  const group* owner = getgrgid(info.st_gid);
  return owner != nullptr ? owner->gr_name : std::to_string(info.st_gid);
}

bool Fail(OpenFailure& failure, OpenFailureReason reason, int error) {
  failure.Reason = reason;
  if (error != 0) failure.Detail += std::string(" ") + std::strerror(error) + ".";
  if (reason == OpenFailureReason::kPermissionDenied) failure.OwningGroup = GroupOf(failure.Path);
  return false;
}

OpenFailureReason ReasonOfOpen(int error) {
  // A device that went away while it was being opened is as missing as one never there.
  if (error == ENOENT || MeansDeviceGone(error)) return OpenFailureReason::kNoSuchDevice;
  if (error == EACCES || error == EPERM) return OpenFailureReason::kPermissionDenied;
  if (error == EBUSY) return OpenFailureReason::kInUse;
  return OpenFailureReason::kOther;
}

}  // namespace

bool IsSerialNode(const struct stat& info) {
  if (!S_ISCHR(info.st_mode)) return false;
  const unsigned major = ::major(info.st_rdev);
  const unsigned minor = ::minor(info.st_rdev);
  if (major == 5 && minor <= 2) return false;  // /dev/tty, /dev/console, /dev/ptmx
  if (major == 4 && minor < 64) return false;  // /dev/tty0 to /dev/tty63: virtual consoles
  return true;
}

OpenOutcome OpenSerialDevice(const std::string& name, const PortResolution& port) {
  OpenOutcome outcome;
  OpenFailure& failure = outcome.Failure;
  failure.PortName = name;
  failure.Path = port.Path;
  failure.Detail = port.Detail;
  const auto fail = [&outcome](OpenFailureReason reason, int error) {
    Fail(outcome.Failure, reason, error);
    return std::move(outcome);
  };
  if (port.Path.empty() || port.Dangling) {
    return fail(OpenFailureReason::kNoSuchDevice, port.Dangling ? ENOENT : 0);
  }

  // A socket, a pipe, a file or a terminal that is no line: opening some of these fails
  // with "no such device", which would send the operator looking for an adapter.
  struct stat node {};
  if (stat(port.Path.c_str(), &node) == 0 && !IsSerialNode(node)) {
    return fail(OpenFailureReason::kNotASerialDevice, 0);
  }

  UniqueFd fd(open(port.Path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) {
    const int error = errno;
    return fail(ReasonOfOpen(error), error);
  }

  // Not shared: a lock that every process respects (root included), and TIOCEXCL, which
  // stops other users' opens outright but which root bypasses; so a holder's TIOCEXCL is
  // read before the port is taken, and honoured by root too.
  int heldExclusively = 0;
  if (ioctl(fd.Get(), TIOCGEXCL, &heldExclusively) == 0 && heldExclusively != 0) {
    return fail(OpenFailureReason::kInUse, EBUSY);
  }
  if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    return fail(error == EWOULDBLOCK ? OpenFailureReason::kInUse : OpenFailureReason::kOther,
                error);
  }
  termios saved{};
  if (tcgetattr(fd.Get(), &saved) != 0) {
    const int error = errno;
    return fail(error == ENOTTY ? OpenFailureReason::kNotASerialDevice : OpenFailureReason::kOther,
                error);
  }

  // Raw mode at once, so that nothing is echoed or edited before the line is set up.
  termios raw = saved;
  cfmakeraw(&raw);
  raw.c_cflag |= CLOCAL | CREAD;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd.Get(), TCSANOW, &raw) != 0) {
    const int error = errno;
    return fail(ReasonOfOpen(error), error);
  }
  const bool exclusive = geteuid() != 0 && ioctl(fd.Get(), TIOCEXCL) == 0;
  outcome.Device = OpenedDevice{std::move(fd), saved, exclusive};
  failure = OpenFailure{};
  return outcome;
}
