/*
 * Parses and builds COM port names to the shared rule: a case-insensitive prefix, then a number
 * from kFirstPortNumber to kLastPortNumber.
 */
#include "PortName.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::optional<int> PortNumberOf(std::string_view name) {
  constexpr std::string_view kPrefix = "COM";
  // Three digits at most: anything longer is out of range, and no sum can overflow.
  if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 3) return std::nullopt;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    if (Upper(name[i]) != kPrefix[i]) return std::nullopt;
  }
  const std::string_view digits = name.substr(kPrefix.size());
  // The size check leaves at least one digit here; "COM01" is refused.
  if (digits.front() == '0') return std::nullopt;
  int number = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // "COM999" parses to 999 and is refused as out of range.
  if (number < kFirstPortNumber || number > kLastPortNumber) return std::nullopt;
  return number;
}

std::string PortNameOf(int number) {
  if (number < kFirstPortNumber || number > kLastPortNumber) return {};
  return "COM" + std::to_string(number);
}
