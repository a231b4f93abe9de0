/*
 * Physical memory as sysconf's page count times page size; empty when either query fails or gives
 * zero.
 */
#include "SystemMemory.h"

#include <unistd.h>

std::optional<std::uint64_t> SystemMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}
