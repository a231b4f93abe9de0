#include "lines/PhysicalMemory.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

std::uint64_t PhysicalMemoryBytes() {
  constexpr std::uint64_t kUnknown = std::uint64_t{1} << 30;
#if defined(_WIN32)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  if (GlobalMemoryStatusEx(&status) == 0) return kUnknown;
  return status.ullTotalPhys;
#else
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return kUnknown;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#endif
}
