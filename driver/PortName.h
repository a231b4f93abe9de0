// COM port names, one rule for the driver and every platform layer: "COM" in any letter case
// followed by a number from 1 to 256 written without leading zeros. That is the range and the
// form Windows names its ports in ("COM01" names no device there), so a name that one layer
// accepts means the same port on the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr int kFirstPortNumber = 1;
inline constexpr int kLastPortNumber = 256;

// The number of a port name ("com12" gives 12), or nothing for a name of another form.
std::optional<int> PortNumberOf(std::string_view name);

// The port name of a number ("COM12"), or an empty string for a number outside the range.
std::string PortNameOf(int number);
