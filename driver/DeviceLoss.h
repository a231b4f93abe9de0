// A device that went away under an open handle (an adapter pulled out): when to look for it
// again. The handle stays valid meanwhile. Each platform layer says which of its failures
// mean "gone" (posix/DeviceGone, win32/Win32DeviceGone).
#pragma once

#include <cstdint>

class DeviceLoss {
 public:
  // Re-open attempts are spaced at least this far apart: a lost port costs nothing on the
  // poll ticks between them.
  static constexpr std::uint32_t kRetryMs = 500;

  bool Lost() const { return lost_; }
  // The device is gone, as seen at now (milliseconds, wrapping at 2^32).
  void Lose(std::uint32_t now);
  // The device is back.
  void Found() { lost_ = false; }
  // True when a re-open attempt is due at now; counts it and times the next from here.
  bool AttemptDue(std::uint32_t now);
  // Re-open attempts since the handle was made (for tests and diagnostics).
  std::uint32_t Attempts() const { return attempts_; }

 private:
  bool lost_ = false;
  std::uint32_t last_ = 0;  // when the device was lost or last looked for
  std::uint32_t attempts_ = 0;
};
