// What a row's tooltip and accessible description say about it: when it came, its length,
// how its send went (a request) or how long after the last command it came and what the
// purge after it discarded (a reply), and its first bytes in hexadecimal, e.g.
//   12:03:04.512 · 17 bytes · 212 ms after "$01M"
//   4F 4B 0A …
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

class LineStore;

// Local time of day to the millisecond, "12:03:04.512".
QString RowTimeText(std::int64_t msSinceEpoch);
// Local date and time to the millisecond, "2026-12-13 12:03:04.512".
QString RowDateTimeText(std::int64_t msSinceEpoch);

// The newest request row sent at or before `time` (ms since 1970), or 0 when no kept row
// was. Request rows run newest first, so this is a binary search.
std::size_t CommandBefore(const LineStore& requests, std::int64_t time);

// Bytes of a row shown in hexadecimal in its tooltip; more are left to "…".
inline constexpr std::size_t kTipHexBytes = 64;

// The tooltip of a row; empty for the heading and the note of lines let go. `requests`
// is the list whose commands the rows answer (for a reply list), or null.
QString RowTip(const LineStore& store, std::size_t row, const LineStore* requests);
