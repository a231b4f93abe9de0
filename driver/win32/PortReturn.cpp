#include "win32/PortReturn.h"

#include <algorithm>
#include <cctype>

#include "win32/PortWords.h"

namespace win32 {

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

bool SameDevice(const PortDevice& origin, const PortDevice& now) {
  if (!origin.InstanceId.empty()) return EqualIgnoringCase(origin.InstanceId, now.InstanceId);
  // A port without a Plug and Play device is fixed to its name by whoever bound it; what
  // comes back with neither an ID nor another target is that port.
  return now.InstanceId.empty() && EqualIgnoringCase(origin.Target, now.Target);
}

ReturnVerdict JudgeReturn(const PortDevice& origin, const std::optional<PortDevice>& now) {
  ReturnVerdict verdict;
  if (!now) return verdict;
  if (SameDevice(origin, *now)) {
    verdict.Reopen = true;
    return verdict;
  }
  verdict.Waiting =
      now->PortName + " is now " + DeviceWords(*now) + "; waiting for " + DeviceWords(origin);
  return verdict;
}

}  // namespace win32
