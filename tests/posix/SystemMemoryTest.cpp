// The machine's memory as the platform layer tells it, against the kernel's own account.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "SystemMemory.h"

TEST(SystemMemory, IsWhatTheKernelCountsAsTotal) {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  while (meminfo >> key && key != "MemTotal:") meminfo.ignore(256, '\n');
  ASSERT_EQ(key, "MemTotal:");
  meminfo >> kib;
  ASSERT_TRUE(SystemMemoryBytes());
  EXPECT_EQ(*SystemMemoryBytes(), kib * 1024);
}
