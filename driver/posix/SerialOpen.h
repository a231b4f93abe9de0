// Opening the device that a port name resolved to: non-blocking, not shared, raw at once.
// An open and the re-open of a device that came back go the same way.
#pragma once

#include <sys/stat.h>
#include <termios.h>

#include <optional>
#include <string>

#include "CommApi.h"
#include "posix/PortNames.h"
#include "posix/UniqueFd.h"

struct OpenedDevice {
  UniqueFd Fd;
  termios Saved{};         // the attributes found, given back on close
  bool Exclusive = false;  // TIOCEXCL was set and must be cleared before closing
};

// The opened device, or why it did not open (all of the failure but its Message).
struct OpenOutcome {
  std::optional<OpenedDevice> Device;
  comm::OpenFailure Failure;
};

// Opens exactly the device that name ("COM3") resolved to as port.
OpenOutcome OpenSerialDevice(const std::string& name, const PortResolution& port);

// Whether a node can be a serial line: a character device other than the controlling
// terminal (/dev/tty), the console, the pseudo-terminal multiplexer or a virtual console.
bool IsSerialNode(const struct stat& info);
