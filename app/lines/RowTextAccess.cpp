/*
 * Answers Qt's accessibility text queries for one row by rebuilding RowText and RowTextPieces from
 * the current bytes on every call. Character boundaries map to whole pieces through Piece; every
 * other boundary is left to Qt's default implementation.
 */
#include "lines/RowTextAccess.h"

#include <algorithm>

#include "lines/RowText.h"

QString RowTextAccess::text(int startOffset, int endOffset) const {
  const QString all = RowText(bytes_());
  // A negative or too large end means the end of the text, and the start is then held between 0
  // and that end.
  if (endOffset < 0 || endOffset > all.size()) endOffset = static_cast<int>(all.size());
  startOffset = std::clamp(startOffset, 0, endOffset);
  return all.mid(startOffset, endOffset - startOffset);
}

int RowTextAccess::characterCount() const { return static_cast<int>(RowText(bytes_()).size()); }

// The whole row is one span with empty attributes.
QString RowTextAccess::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

QString RowTextAccess::Piece(int offset, int step, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = -1;
  const std::string bytes = bytes_();
  const std::vector<int> starts = RowTextPieces(bytes);
  const int length = starts.back();
  if (offset == -2) offset = length;  // the caret's offset: the row has none, so its end
  if (offset < 0 || offset > length) return {};
  // The piece holding offset; the end of the text stands after the last piece.
  const auto count = static_cast<std::ptrdiff_t>(bytes.size());
  // upper_bound over every start except the final length finds the last piece that begins at or
  // before offset: with starts [0,3,5], offset 4 gives piece 1.
  const std::ptrdiff_t holding =
      offset == length
          ? count
          : std::upper_bound(starts.begin(), starts.end() - 1, offset) - starts.begin() - 1;
  const std::ptrdiff_t piece = holding + step;
  // A step past either end, or any query on an empty row, returns empty text with both offsets
  // left at -1.
  if (piece < 0 || piece >= count) return {};
  *startOffset = starts[static_cast<std::size_t>(piece)];
  *endOffset = starts[static_cast<std::size_t>(piece) + 1];
  return RowText(bytes).mid(*startOffset, *endOffset - *startOffset);
}

QString RowTextAccess::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
  if (boundaryType != QAccessible::CharBoundary) {
    return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
  }
  return Piece(offset, -1, startOffset, endOffset);
}

QString RowTextAccess::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const {
  if (boundaryType != QAccessible::CharBoundary) {
    return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
  }
  return Piece(offset, 1, startOffset, endOffset);
}

QString RowTextAccess::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                    int* startOffset, int* endOffset) const {
  if (boundaryType != QAccessible::CharBoundary) {
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
  }
  return Piece(offset, 0, startOffset, endOffset);
}
