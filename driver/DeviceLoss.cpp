/*
 * Marks a device lost and times the re-open attempts at least kRetryMs apart.
 */
#include "DeviceLoss.h"

void DeviceLoss::Lose(std::uint32_t now) {
  lost_ = true;
  last_ = now;
}

bool DeviceLoss::AttemptDue(std::uint32_t now) {
  // The unsigned difference stays right across the tick's wrap at 2^32.
  if (!lost_ || static_cast<std::uint32_t>(now - last_) < kRetryMs) return false;
  last_ = now;
  ++attempts_;
  return true;
}
