// How much physical memory the machine has, for budgets that scale with it.
#pragma once

#include <cstdint>

// Bytes of physical memory; a conservative 1 GiB when the system does not say.
std::uint64_t PhysicalMemoryBytes();
