#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "CountingAllocator.h"

namespace {

// One allocation through a form of operator new, given back through its matching delete.
// The functions are called directly: a new-expression may be left out by the optimiser.
struct AllocationForm {
  const char* Name;
  void (*AllocateAndFree)();
};

constexpr std::size_t kSize = 24;
constexpr auto kAlignment = std::align_val_t{64};

const AllocationForm kForms[] = {
    {"new", [] { ::operator delete(::operator new(kSize)); }},
    {"new sized delete", [] { ::operator delete(::operator new(kSize), kSize); }},
    {"new[]", [] { ::operator delete[](::operator new[](kSize)); }},
    {"new[] sized delete", [] { ::operator delete[](::operator new[](kSize), kSize); }},
    {"nothrow new", [] { ::operator delete(::operator new(kSize, std::nothrow), std::nothrow); }},
    {"nothrow new, plain delete", [] { ::operator delete(::operator new(kSize, std::nothrow)); }},
    {"nothrow new[]",
     [] { ::operator delete[](::operator new[](kSize, std::nothrow), std::nothrow); }},
    {"aligned new",
     [] {
       void* p = ::operator new(kSize, kAlignment);
       EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
       ::operator delete(p, kAlignment);
     }},
    {"aligned new sized delete",
     [] { ::operator delete(::operator new(kSize, kAlignment), kSize, kAlignment); }},
    {"aligned new[]", [] { ::operator delete[](::operator new[](kSize, kAlignment), kAlignment); }},
    {"aligned nothrow new",
     [] {
       ::operator delete(::operator new(kSize, kAlignment, std::nothrow), kAlignment, std::nothrow);
     }},
    {"aligned nothrow new[]",
     [] {
       ::operator delete[](::operator new[](kSize, kAlignment, std::nothrow), kAlignment,
                           std::nothrow);
     }},
    {"new of nothing", [] { ::operator delete(::operator new(0)); }},
    {"aligned new of nothing",
     [] { ::operator delete(::operator new(0, kAlignment), kAlignment); }},
};

// A test that expects no allocation is only as good as the count: every form must be counted
// (and, under AddressSanitizer, every pair must match).
TEST(CountingAllocatorTest, CountsEveryFormOfNew) {
  for (const AllocationForm& form : kForms) {
    SCOPED_TRACE(form.Name);
    const std::size_t before = AllocationCount();
    form.AllocateAndFree();
    EXPECT_EQ(AllocationCount() - before, 1u);
  }
}

}  // namespace
