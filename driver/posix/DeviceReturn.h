// Which device may take the place of one that went away under an open port. Only the same
// device comes back: the same USB adapter under whatever number it gets, the same on-board
// port, or what the operator binds the port's link to after the loss. Anything else that
// turns up at the name (another adapter, another program's pseudo-terminal) is left alone,
// and decided on from sysfs and the link alone: opening a device to look at it would
// already change its settings.
#pragma once

#include <cstdint>
#include <string>

#include "posix/DeviceIdentity.h"
#include "posix/PortNames.h"

// The port's link itself (COM<n> in the port-link folder), as it stands: what it says and
// which file it is. A link made anew or pointed elsewhere is the operator's doing.
struct LinkStamp {
  bool Present = false;
  std::string Text;  // what the link says, as written
  std::uint64_t Inode = 0;
  std::int64_t ChangedNs = 0;  // its status-change time, which a new link has anew

  bool operator==(const LinkStamp&) const = default;
};

// The link at path as it stands; not Present when there is none.
LinkStamp StampLink(const std::string& path);

// The link that port was resolved through as it stands; not Present when port was resolved
// by number.
LinkStamp StampPortLink(const PortResolution& port);

// What a port was when it was opened.
struct PortOrigin {
  DeviceIdentity Device;
  LinkStamp Link;  // not Present when the name was resolved by number
};

// The device that port resolves to (for a link, what it leads to); empty when none.
std::string DeviceOf(const PortResolution& port);

struct ReturnVerdict {
  bool Reopen = false;
  // Why not, when another device stands at the name: what it is and what the port waits
  // for, in words for the operator. Empty when there is nothing at the name.
  std::string Waiting;
};

// Whether the port, resolved now as port (with its link as link), may be opened again in
// place of the device that origin describes. sysClassTty is the kernel's tty class folder.
ReturnVerdict JudgeReturn(const PortOrigin& origin, const PortResolution& port,
                          const LinkStamp& link, const std::string& sysClassTty);
