// What copying every row puts on the clipboard: each row's RowClipboardText, or its
// RowHex, newest first.
#pragma once

#include <QString>
#include <cstddef>

class LineStore;

// Copying every row stops at this many characters (16 Mi, 32 MiB of text in memory), so a
// list of ten million rows is copied in a fraction of a second instead of freezing the
// window: the newest rows that fit are taken whole.
inline constexpr std::size_t kCopyLimit = std::size_t{16} << 20;

enum class RowsForm { kText, kHex };

struct RowsText {
  QString Text;
  std::size_t Rows = 0;  // rows taken, the newest first
  bool Whole = true;     // every row below the heading fitted
};

// The rows below the heading as shown, newest first and oldest last, each ended by a line
// feed, as many whole rows as fit in `limit` characters.
RowsText AllRowsText(const LineStore& store, std::size_t limit = kCopyLimit,
                     RowsForm form = RowsForm::kText);

// How many rows AllRowsText would take, without making the text.
std::size_t RowsWithin(const LineStore& store, std::size_t limit = kCopyLimit,
                       RowsForm form = RowsForm::kText);
