// A catalogue of COM ports that the test writes: what stands at each name now.
#pragma once

#include <vector>

#include "win32/PortCatalogue.h"

class FakePortCatalogue : public win32::PortCatalogue {
 public:
  // Reads standing, which the test keeps and changes, each time it is asked.
  // asked, when given, counts the questions.
  explicit FakePortCatalogue(const std::vector<win32::PortDevice>& standing, int* asked = nullptr)
      : standing_(standing), asked_(asked) {}
  std::vector<win32::PortDevice> Ports() override {
    if (asked_ != nullptr) ++*asked_;
    return standing_;
  }

 private:
  const std::vector<win32::PortDevice>& standing_;
  int* asked_;
};
