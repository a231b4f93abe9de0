#include "lines/RowsText.h"

#include "lines/LineStore.h"
#include "lines/RowText.h"

std::size_t RowsWithin(const LineStore& store, std::size_t limit) {
  std::size_t used = 0;
  std::size_t row = 1;
  for (; row < store.RowCount(); ++row) {
    const std::size_t size = store.Row(row).size() + 1;
    if (size > limit - used) break;
    used += size;
  }
  return row - 1;
}

RowsText AllRowsText(const LineStore& store, std::size_t limit) {
  RowsText result;
  std::size_t used = 0;
  for (std::size_t row = 1; row < store.RowCount(); ++row) {
    const std::string bytes = store.Row(row);
    if (bytes.size() + 1 > limit - used) {
      result.Whole = false;
      break;
    }
    used += bytes.size() + 1;
    result.Text += RowClipboardText(bytes);
    result.Text += QChar(u'\n');
    ++result.Rows;
  }
  return result;
}
