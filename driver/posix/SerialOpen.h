// Opening the device that a port name leads to: resolved as the operator set it up (the
// COM link first, then the numbered devices), non-blocking, not shared, raw at once. An open
// and the re-open of a device that came back go the same way.
#pragma once

#include <sys/stat.h>
#include <termios.h>

#include <string>

#include "CommApi.h"
#include "posix/UniqueFd.h"

struct OpenedDevice {
  UniqueFd Fd;
  termios Saved{};         // the attributes found, given back on close
  bool Exclusive = false;  // TIOCEXCL was set and must be cleared before closing
};

// Opens name ("COM3") resolved against linkFolder. On failure the device holds no
// descriptor, failure says why (all but its Message), and target is what a COM link leads to.
bool OpenSerialDevice(const std::string& name, const std::string& linkFolder, OpenedDevice& device,
                      comm::OpenFailure& failure, std::string& target);

// Whether a node can be a serial line: a character device other than the controlling
// terminal (/dev/tty), the console, the pseudo-terminal multiplexer or a virtual console.
bool IsSerialNode(const struct stat& info);
