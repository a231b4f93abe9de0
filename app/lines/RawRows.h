// Rows copied out of a line store to be formatted elsewhere (on a saving thread): each is
// its kind, its stamp, its length and its bytes, one after the other in a byte string.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace raw_rows {

struct Row {
  std::string_view Bytes;
  std::uint64_t Stamp = 0;
  bool IsLine = false;  // a line; otherwise the heading or the note of lines let go
};

inline void Put(std::string& raw, std::string_view bytes, std::uint64_t stamp, bool isLine) {
  const auto length = static_cast<std::uint64_t>(bytes.size());
  const std::size_t start = raw.size();
  raw.resize(start + 1 + 2 * sizeof(std::uint64_t) + bytes.size());
  char* at = raw.data() + start;
  *at++ = isLine ? 1 : 0;
  std::memcpy(at, &stamp, sizeof stamp);
  at += sizeof stamp;
  std::memcpy(at, &length, sizeof length);
  at += sizeof length;
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
}

// Takes the first row off `raw`; false when none is left.
inline bool Take(std::string_view& raw, Row& row) {
  constexpr std::size_t kHead = 1 + 2 * sizeof(std::uint64_t);
  if (raw.size() < kHead) return false;
  std::uint64_t length = 0;
  row.IsLine = raw[0] != 0;
  std::memcpy(&row.Stamp, raw.data() + 1, sizeof row.Stamp);
  std::memcpy(&length, raw.data() + 1 + sizeof row.Stamp, sizeof length);
  if (raw.size() - kHead < length) return false;
  row.Bytes = raw.substr(kHead, static_cast<std::size_t>(length));
  raw.remove_prefix(kHead + static_cast<std::size_t>(length));
  return true;
}

}  // namespace raw_rows
