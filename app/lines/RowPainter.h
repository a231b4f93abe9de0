// Draws the bytes of a row: each printable byte as its Windows-1251 character in the list's
// font, each control byte as its mark. The width of every byte is taken once per font, so a
// row's width is a sum of its bytes' widths, and a long row is drawn from its first visible
// byte.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <string_view>

#include "lines/ControlMarks.h"

class QPainter;
class QPalette;
class QRect;

class RowPainter {
 public:
  RowPainter(const QFont& font, const QPalette& palette, qreal devicePixelRatio);

  int RowHeight() const { return rowHeight_; }
  qreal Advance(unsigned char byte) const { return advance_[byte]; }
  qreal WidthOf(std::string_view bytes) const;
  const ControlMarks& Marks() const { return marks_; }

  // Paints the bytes in the row's rectangle with the first byte's left edge at x (left of
  // the rectangle when scrolled across); bytes wholly outside the rectangle are skipped.
  void Paint(QPainter& painter, const QRect& row, qreal x, std::string_view bytes,
             bool selected) const;

 private:
  void DrawRun(QPainter& painter, qreal x, int baseline, std::string_view bytes) const;

  QFont font_;
  int rowHeight_ = 0;
  int baseline_ = 0;  // from the row's top
  QColor text_;
  QColor selectedText_;
  std::array<qreal, 256> advance_{};
  ControlMarks marks_;
  mutable QString run_;  // reused for every run of characters
};
