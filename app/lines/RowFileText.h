// A list's rows as a saved file holds them: UTF-8, one row a line, each ended by a line
// feed. A row is its bytes' Windows-1251 characters, control bytes as themselves (as
// copying gives them), or its hexadecimal digits (RowHex); with times, a line's row
// starts with its date and time to the millisecond and a space. The heading and the note
// of lines let go are text, without a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct SaveOptions {
  bool Hex = false;
  bool Times = false;
};

class RowFileText {
 public:
  explicit RowFileText(SaveOptions options);

  // Appends a line's row (`stamp` as the store holds it) or, with isLine false, the heading
  // or the note.
  void Append(std::string& out, std::string_view bytes, std::uint64_t stamp, bool isLine);

 private:
  void AppendTime(std::string& out, std::int64_t ms);

  SaveOptions options_;
  std::array<std::array<char, 3>, 256> utf8_{};  // each byte's character in UTF-8
  std::array<std::uint8_t, 256> utf8Length_{};
  // Rows come many to a second: its date and time are formatted once.
  std::int64_t second_ = -1;
  std::string secondText_;  // "2026-12-13 12:03:04."
};
