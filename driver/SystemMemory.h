// How much physical memory the machine has, as the platform tells it. Declared here for the
// program, defined by each platform layer (posix/SystemMemory.cpp, win32/SystemMemory.cpp),
// so that no platform header reaches above the seam.
#pragma once

#include <cstdint>
#include <optional>

// Bytes of physical memory, or nothing when the system does not say.
std::optional<std::uint64_t> SystemMemoryBytes();
