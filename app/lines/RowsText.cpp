#include "lines/RowsText.h"

#include <string>

#include "lines/LineStore.h"
#include "lines/RowHex.h"
#include "lines/RowText.h"

namespace {

// Hands `take` the rows below the heading, newest first, as long as each fits whole with its
// line feed in what is left of `limit` characters; returns how many it took. The note of
// lines let go is text in either form.
template <typename Take>
std::size_t TakeRowsWithin(const LineStore& store, std::size_t limit, RowsForm form, Take take) {
  std::string bytes;
  std::size_t used = 0;
  std::size_t row = 1;
  for (; row < store.RowCount(); ++row) {
    store.CopyRow(row, bytes);
    const bool hex = form == RowsForm::kHex && row <= store.LineCount();
    const std::size_t size = (hex ? RowHexLength(bytes.size()) : bytes.size()) + 1;
    if (size > limit - used) break;
    used += size;
    take(bytes, hex);
  }
  return row - 1;
}

}  // namespace

std::size_t RowsWithin(const LineStore& store, std::size_t limit, RowsForm form) {
  return TakeRowsWithin(store, limit, form, [](const std::string&, bool) {});
}

RowsText AllRowsText(const LineStore& store, std::size_t limit, RowsForm form) {
  RowsText result;
  result.Rows = TakeRowsWithin(store, limit, form, [&](const std::string& bytes, bool hex) {
    result.Text += hex ? RowHex(bytes) : RowClipboardText(bytes);
    result.Text += QChar(u'\n');
  });
  result.Whole = result.Rows == store.RowCount() - 1;
  return result;
}
