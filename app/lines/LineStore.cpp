#include "lines/LineStore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "lines/PhysicalMemory.h"

LineStore::LineStore(std::string heading, std::size_t budgetBytes)
    : heading_(std::move(heading)), budget_(std::max(budgetBytes, kSmallestBudget)) {}

std::size_t LineStore::DefaultBudget() {
  const std::uint64_t share = std::max<std::uint64_t>(PhysicalMemoryBytes() / 8, kSmallestBudget);
  return static_cast<std::size_t>(std::min<std::uint64_t>(share, SIZE_MAX / 4));
}

void LineStore::SetBudget(std::size_t bytes) { budget_ = std::max(bytes, kSmallestBudget); }

const LineStore::Entry& LineStore::EntryOf(std::size_t line) const {
  static_assert(sizeof(Entry) == kEntryBytes);
  return ends_[line / kOffsetChunk - endsFirstChunk_][line % kOffsetChunk];
}

std::uint64_t LineStore::EndOf(std::size_t line) const { return EntryOf(line).End; }

std::uint64_t LineStore::BeginOf(std::size_t line) const {
  return line == first_ ? firstBegin_ : EndOf(line - 1);
}

void LineStore::Append(std::string_view bytes, std::uint64_t stamp) {
  // Every chunk is allocated before anything changes, so a failed allocation leaves the
  // store as it was (a chunk already added stays for the next line).
  const std::uint64_t end = used_ + bytes.size();
  while ((arenaFirstChunk_ + arena_.size()) * kArenaChunk < end) {
    arena_.push_back(std::make_unique_for_overwrite<char[]>(kArenaChunk));
  }
  if (lines_ / kOffsetChunk == endsFirstChunk_ + ends_.size()) {
    ends_.push_back(std::make_unique_for_overwrite<Entry[]>(kOffsetChunk));
  }
  // A line may run across chunks: no space is wasted at a chunk's end.
  while (!bytes.empty()) {
    const std::size_t inChunk = used_ % kArenaChunk;
    const std::size_t n = std::min(bytes.size(), kArenaChunk - inChunk);
    std::memcpy(arena_[used_ / kArenaChunk - arenaFirstChunk_].get() + inChunk, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
  ends_[lines_ / kOffsetChunk - endsFirstChunk_][lines_ % kOffsetChunk] = {used_, stamp};
  ++lines_;
}

void LineStore::MakeRoomFor(std::size_t bytes) {
  const std::uint64_t arenaEnd = (arenaFirstChunk_ + arena_.size()) * kArenaChunk;
  const std::uint64_t newArena =
      used_ + bytes > arenaEnd ? (used_ + bytes - arenaEnd + kArenaChunk - 1) / kArenaChunk : 0;
  const bool newOffsets = lines_ / kOffsetChunk == endsFirstChunk_ + ends_.size();
  const std::size_t extra = static_cast<std::size_t>(newArena) * kArenaChunk +
                            (newOffsets ? kOffsetChunk * kEntryBytes : 0);
  while (BytesReserved() + extra > budget_ && first_ < lines_) LetGoOldest();
}

void LineStore::LetGoOldest() {
  // Whole chunks go: those of the arena while the oldest one is full, otherwise (rows so
  // short that their offsets weigh more) the oldest chunk of offsets.
  if ((arenaFirstChunk_ + 1) * kArenaChunk <= used_) {
    const std::uint64_t boundary = (arenaFirstChunk_ + 1) * kArenaChunk;
    // The first line that begins past the oldest chunk; lines begin in arrival order.
    std::size_t low = first_ + 1;
    std::size_t high = lines_;
    while (low < high) {
      const std::size_t mid = low + (high - low) / 2;
      if (EndOf(mid - 1) >= boundary) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    LetGoUpTo(low);
  } else {
    LetGoUpTo(std::min(lines_, (endsFirstChunk_ + 1) * kOffsetChunk));
  }
}

void LineStore::LetGoUpTo(std::size_t line) {
  if (line <= first_) return;
  letGo_ += line - first_;
  firstBegin_ = line == lines_ ? used_ : EndOf(line - 1);
  first_ = line;
  while (!arena_.empty() && (arenaFirstChunk_ + 1) * kArenaChunk <= firstBegin_) {
    arena_.pop_front();
    ++arenaFirstChunk_;
  }
  while (!ends_.empty() && (endsFirstChunk_ + 1) * kOffsetChunk <= first_) {
    ends_.pop_front();
    ++endsFirstChunk_;
  }
}

bool LineStore::Insert(std::string_view bytes, std::uint64_t stamp) {
  MakeRoomFor(bytes.size());
  for (;;) {
    try {
      Append(bytes, stamp);
      return true;
    } catch (const std::bad_alloc&) {
      // Memory ran out below the budget: older lines go first, then this one.
      if (first_ == lines_) break;
      LetGoOldest();
    }
  }
  ++letGo_;
  return false;
}

std::string LineStore::Row(std::size_t row) const {
  std::string bytes;
  CopyRow(row, bytes);
  return bytes;
}

void LineStore::CopyRow(std::size_t row, std::string& bytes) const {
  bytes.clear();
  if (row == 0) {
    bytes = heading_;
    return;
  }
  if (row > LineCount()) {
    if (row == LineCount() + 1 && letGo_ > 0) {
      // Appended piece by piece: GCC 12 wrongly warns (-Wrestrict) when a literal is
      // assigned or prepended here.
      bytes.push_back('[');
      bytes += std::to_string(letGo_);
      bytes.append(" rows were let go to stay within memory]");
    }
    return;
  }
  const std::size_t line = LineOfRow(row);
  std::uint64_t begin = BeginOf(line);
  const std::uint64_t end = EndOf(line);
  bytes.reserve(static_cast<std::size_t>(end - begin));
  while (begin < end) {
    const std::size_t inChunk = begin % kArenaChunk;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(end - begin, kArenaChunk - inChunk));
    bytes.append(arena_[begin / kArenaChunk - arenaFirstChunk_].get() + inChunk, n);
    begin += n;
  }
}

std::uint64_t LineStore::Stamp(std::size_t row) const {
  return row == 0 || row > LineCount() ? 0 : EntryOf(LineOfRow(row)).Stamp;
}

std::size_t LineStore::BytesReserved() const {
  return arena_.size() * kArenaChunk + ends_.size() * kOffsetChunk * kEntryBytes;
}
