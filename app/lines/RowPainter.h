// Draws the bytes of a row: each printable byte as the glyph of its Windows-1251 character in
// the list's font, each control byte as its mark. Glyphs, marks and the width of every byte
// are prepared once per font, so painting a row shapes no text and allocates nothing, a
// row's width is the sum of its bytes' widths, and a long row is drawn from its first
// visible byte.
#pragma once

#include <QGlyphRun>
#include <QPen>
#include <array>
#include <string_view>
#include <vector>

#include "lines/ByteGlyphs.h"
#include "lines/ControlMarks.h"

class QFont;
class QPainter;
class QPalette;
class QRect;

class RowPainter {
 public:
  RowPainter() = default;  // draws nothing; a list makes its own once it has a font
  RowPainter(const QFont& font, const QPalette& palette, qreal devicePixelRatio);

  int RowHeight() const { return rowHeight_; }
  qreal Advance(unsigned char byte) const { return advance_[byte]; }
  qreal WidthOf(std::string_view bytes) const;
  const ControlMarks& Marks() const { return marks_; }
  const ByteGlyphs& Glyphs() const { return glyphs_; }

  // The hexadecimal view: each byte as two upper-case digits, each digit centred in a cell
  // as wide as the widest digit, and a space between bytes; as fast to draw as text.
  qreal HexAdvance() const { return hexByte_; }  // a byte, its space included
  qreal HexWidthOf(std::size_t bytes) const { return bytes == 0 ? 0 : bytes * hexByte_ - hexGap_; }
  void PaintHex(QPainter& painter, const QRect& row, qreal x, std::string_view bytes,
                bool selected) const;

  // The sign after a request row whose send did not take every byte out: "not sent" when
  // none went, "cut short" when some did. Drawn like the control bytes' marks.
  enum class Unsent { kNone, kNotSent, kCutShort };
  qreal UnsentWidth(Unsent unsent) const;
  void PaintUnsent(QPainter& painter, const QRect& row, qreal x, Unsent unsent,
                   bool selected) const;

  // Paints the bytes in the row's rectangle with the first byte's left edge at x (left of
  // the rectangle when scrolled across); bytes wholly outside the rectangle are skipped.
  void Paint(QPainter& painter, const QRect& row, qreal x, std::string_view bytes,
             bool selected) const;

 private:
  // Glyphs go to the painter in runs of one font, at most this many at a time: Qt converts
  // the positions of a run in a buffer of this size on the stack.
  static constexpr std::size_t kRunLength = 128;
  struct Run;
  void Draw(QPainter& painter, Run& run) const;

  int rowHeight_ = 0;
  int baseline_ = 0;  // from the row's top
  QPen text_;
  QPen selectedText_;
  std::array<qreal, 256> advance_{};
  qreal hexCell_ = 0;
  qreal hexGap_ = 0;
  qreal hexByte_ = 0;
  ByteGlyphs glyphs_;
  ControlMarks marks_;
  std::array<QPixmap, 4> unsent_;  // not sent, cut short; each plain and selected
  // One per font of glyphs_, pointed at the glyphs of each run as it is drawn.
  mutable std::vector<QGlyphRun> runs_;
};
