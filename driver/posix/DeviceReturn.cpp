/*
 * Decides, without opening anything, whether a port whose device vanished may be reopened at its
 * name. StampLink records the port link's inode, status-change time and text. Comparing that stamp
 * with the one kept at open reveals a link made anew. JudgeReturn checks the link first, then
 * compares sysfs identities, and otherwise builds the operator's message.
 */
#include "posix/DeviceReturn.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

LinkStamp StampLink(const std::string& path) {
  LinkStamp stamp;
  struct stat info {};
  // lstat stamps the link itself rather than its target; a failed lstat leaves the stamp default
  // and not Present.
  if (lstat(path.c_str(), &info) != 0) return stamp;
  stamp.Present = true;
  stamp.Inode = info.st_ino;
  stamp.ChangedNs =
      static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  if (S_ISLNK(info.st_mode)) {
    // A link that reports size 0 gets a 255-byte buffer instead.
    std::vector<char> text(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = readlink(path.c_str(), text.data(), text.size());
    if (length > 0) stamp.Text.assign(text.data(), static_cast<std::size_t>(length));
  }
  return stamp;
}

LinkStamp StampPortLink(const PortResolution& port) {
  // A port resolved by number has no link, so its stamp is never Present.
  return port.Target.empty() ? LinkStamp{} : StampLink(port.Path);
}

std::string DeviceOf(const PortResolution& port) {
  // With no device, JudgeReturn returns neither Reopen nor a message.
  if (port.Path.empty() || port.Dangling) return {};
  return port.Target.empty() ? port.Path : port.Target;
}

ReturnVerdict JudgeReturn(const PortOrigin& origin, const PortResolution& port,
                          const LinkStamp& link, const std::string& sysClassTty) {
  ReturnVerdict verdict;
  const std::string device = DeviceOf(port);
  if (device.empty()) return verdict;
  // The operator bound the name anew: what the link leads to now is wanted, whatever it is.
  if (link.Present && link != origin.Link) {
    verdict.Reopen = true;
    return verdict;
  }
  const DeviceIdentity now = IdentifyDevice(device, sysClassTty);
  if (SameDevice(origin.Device, now)) {
    verdict.Reopen = true;
    return verdict;
  }
  // An origin without identity never matches, so such a node is never reopened by name alone.
  if (origin.Device.Kind == DeviceKind::kNone) {
    verdict.Waiting = now.Path +
                      " may now be another program's line: a device that the system cannot "
                      "identify is not opened again by its name alone. Point the link at the "
                      "device anew, or switch the port OFF and ON";
    return verdict;
  }
  std::string what;
  switch (now.Kind) {
    case DeviceKind::kUsb:
      what = "another adapter (" + IdentityWords(now) + ")";
      break;
    case DeviceKind::kUart:
      what = "an on-board port";
      break;
    case DeviceKind::kNone:
      what = "a device that the system cannot identify";
      break;
  }
  // e.g. "/dev/ttyUSB0 is now an on-board port; waiting for the on-board port /dev/ttyS1".
  verdict.Waiting = now.Path + " is now " + what + "; waiting for " + IdentityWords(origin.Device);
  return verdict;
}
