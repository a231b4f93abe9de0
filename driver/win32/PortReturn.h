// Which device may take the place of one that went away under an open port: only the same
// one. A Plug and Play device is known by its instance ID, which stays with the adapter (its
// serial number, or without one the place it is plugged in) whatever COM number it gets; a
// port without one (a board's port, a port a virtual-port driver or Wine binds by name) by
// the system device its name leads to. Anything else at the name is left alone.
#pragma once

#include <optional>
#include <string>

#include "win32/PortCatalogue.h"

namespace win32 {

struct ReturnVerdict {
  bool Reopen = false;
  // Why not, when another device stands at the name: what it is and what the port waits
  // for, in words for the operator. Empty when there is nothing at the name.
  std::string Waiting;
};

// Whether now, what stands at the port's name today, is origin, what it opened.
ReturnVerdict JudgeReturn(const PortDevice& origin, const std::optional<PortDevice>& now);

// True when the two are one device by the rule above.
bool SameDevice(const PortDevice& origin, const PortDevice& now);

}  // namespace win32
