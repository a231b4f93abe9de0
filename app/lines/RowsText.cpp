#include "lines/RowsText.h"

#include <string>

#include "lines/LineStore.h"
#include "lines/RowText.h"

namespace {

// Hands `take` the rows below the heading, newest first, as long as each fits whole with its
// line feed in what is left of `limit` characters; returns how many it took.
template <typename Take>
std::size_t TakeRowsWithin(const LineStore& store, std::size_t limit, Take take) {
  std::string bytes;
  std::size_t used = 0;
  std::size_t row = 1;
  for (; row < store.RowCount(); ++row) {
    store.CopyRow(row, bytes);
    const std::size_t size = bytes.size() + 1;
    if (size > limit - used) break;
    used += size;
    take(bytes);
  }
  return row - 1;
}

}  // namespace

std::size_t RowsWithin(const LineStore& store, std::size_t limit) {
  return TakeRowsWithin(store, limit, [](const std::string&) {});
}

RowsText AllRowsText(const LineStore& store, std::size_t limit) {
  RowsText result;
  result.Rows = TakeRowsWithin(store, limit, [&](const std::string& bytes) {
    result.Text += RowClipboardText(bytes);
    result.Text += QChar(u'\n');
  });
  result.Whole = result.Rows == store.RowCount() - 1;
  return result;
}
