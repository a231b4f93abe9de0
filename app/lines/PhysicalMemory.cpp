/*
 * Passes the system's figure through, falling back when it is absent.
 */
#include "lines/PhysicalMemory.h"

#include "SystemMemory.h"

std::uint64_t PhysicalMemoryBytes() {
  constexpr std::uint64_t kUnknown = std::uint64_t{1} << 30;
  return SystemMemoryBytes().value_or(kUnknown);
}
