// The rows of a line list, kept in arrival order in one byte arena plus an array of
// entries (each line's end offset and its stamp, a word its owner gives it), and shown
// newest first under a fixed heading. Both grow in fixed-size chunks, so an insert costs
// the same at ten rows and at ten million and no reallocation ever copies the rows; memory
// per row is its bytes plus a 16-byte entry.
//
// A store has a memory budget. When a new line would take it past the budget, the oldest
// lines go, a whole chunk at a time, so that an insert stays O(1); the heading stays row 0,
// and a last row says how many lines were let go. An allocation that fails all the same
// lets the new line go rather than the program.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

class LineStore {
 public:
  static constexpr std::size_t kArenaChunk = 1 << 20;   // bytes
  static constexpr std::size_t kOffsetChunk = 1 << 15;  // entries (512 KiB)
  static constexpr std::size_t kEntryBytes = 16;
  // No budget is smaller than this: a few chunks of each kind.
  static constexpr std::size_t kSmallestBudget = 4 * kArenaChunk + 2 * kOffsetChunk * kEntryBytes;

  explicit LineStore(std::string heading, std::size_t budgetBytes = DefaultBudget());

  // Each list's share of the machine: an eighth of its physical memory, so that both lists
  // together stay within a quarter of it (at least kSmallestBudget).
  static std::size_t DefaultBudget();
  std::size_t Budget() const { return budget_; }
  void SetBudget(std::size_t bytes);

  // Rows shown: the heading, every line kept, and the note of lines let go if there are any.
  std::size_t RowCount() const { return 1 + LineCount() + (letGo_ > 0 ? 1 : 0); }
  // Lines kept.
  std::size_t LineCount() const { return lines_ - first_; }
  // Lines that were let go to stay within the budget, oldest first.
  std::uint64_t LetGo() const { return letGo_; }

  // Adds a line with its stamp: it becomes row 1, just below the heading. False when it
  // had to be let go.
  bool Insert(std::string_view bytes, std::uint64_t stamp = 0);

  // The bytes of a shown row (0 is the heading, the last may be the note), copied out.
  std::string Row(std::size_t row) const;
  // The same into a string kept for the purpose: no allocation once it has room.
  void CopyRow(std::size_t row, std::string& bytes) const;
  // The stamp a line was inserted with; 0 for the heading and the note.
  std::uint64_t Stamp(std::size_t row) const;

  // Lines keep their arrival index for good; a shown row (1 is the newest line) maps to it
  // and back, so that what holds on to a row by its line (the selection, a row's interface
  // for assistive technology) follows it as new lines push it down. The heading, which
  // has no arrival index, is held as kHeading, and the note of lines let go, which stays
  // the last row, as kLetGoNote. HasLine tells whether a line is still kept (the note:
  // whether there is one).
  static constexpr std::size_t kHeading = static_cast<std::size_t>(-1);
  static constexpr std::size_t kLetGoNote = static_cast<std::size_t>(-2);
  std::size_t LineOfRow(std::size_t row) const {
    if (row == 0) return kHeading;
    return row > LineCount() ? kLetGoNote : lines_ - row;
  }
  std::size_t RowOfLine(std::size_t line) const {
    if (line == kHeading) return 0;
    return line == kLetGoNote ? LineCount() + 1 : lines_ - line;
  }
  bool HasLine(std::size_t line) const {
    if (line == kLetGoNote) return letGo_ > 0;
    return line == kHeading || (line >= first_ && line < lines_);
  }

  // Bytes held for the lines: the arena and the entries, allocated chunks included.
  std::size_t BytesReserved() const;

 private:
  std::uint64_t EndOf(std::size_t line) const;  // arena offset just past a line
  std::uint64_t BeginOf(std::size_t line) const;
  struct Entry {
    std::uint64_t End;  // arena offset just past the line
    std::uint64_t Stamp;
  };
  const Entry& EntryOf(std::size_t line) const;
  // May throw std::bad_alloc, leaving the store whole.
  void Append(std::string_view bytes, std::uint64_t stamp);
  void MakeRoomFor(std::size_t bytes);
  void LetGoOldest();
  void LetGoUpTo(std::size_t line);

  std::string heading_;
  std::size_t budget_;
  std::deque<std::unique_ptr<char[]>> arena_;
  std::uint64_t arenaFirstChunk_ = 0;          // absolute chunk number of arena_.front()
  std::deque<std::unique_ptr<Entry[]>> ends_;  // the entry of each line
  std::size_t endsFirstChunk_ = 0;             // absolute chunk number of ends_.front()
  std::uint64_t used_ = 0;                     // arena offset where the next line goes
  std::uint64_t firstBegin_ = 0;               // arena offset of the oldest kept line
  std::size_t first_ = 0;                      // arrival index of the oldest kept line
  std::size_t lines_ = 0;                      // lines that ever arrived and were kept
  std::uint64_t letGo_ = 0;
};
