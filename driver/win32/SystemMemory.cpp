// Sees <windows.h>, so it must not see CommApi.h (see Win32Calls.h).
#include "SystemMemory.h"

#include <windows.h>

std::optional<std::uint64_t> SystemMemoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  if (GlobalMemoryStatusEx(&status) == 0) return std::nullopt;
  return status.ullTotalPhys;
}
