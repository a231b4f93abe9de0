#include "lines/RowPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "lines/ControlBytes.h"
#include "text/Cp1251.h"

RowPainter::RowPainter(const QFont& font, const QPalette& palette, qreal devicePixelRatio)
    : font_(font),
      text_(palette.color(QPalette::Text)),
      selectedText_(palette.color(QPalette::HighlightedText)) {
  const QFontMetricsF metrics(font);
  rowHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.height())) + 1);
  const QFontMetrics whole(font);
  baseline_ = (rowHeight_ - whole.height()) / 2 + whole.ascent();
  marks_ = ControlMarks(font, rowHeight_, text_, selectedText_, devicePixelRatio);
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    advance_[b] = IsControlByte(b) ? marks_.Width(b)
                                   : metrics.horizontalAdvance(QString(cp1251::ToUnicode(b)));
  }
}

qreal RowPainter::WidthOf(std::string_view bytes) const {
  qreal width = 0;
  for (const char byte : bytes) width += advance_[static_cast<unsigned char>(byte)];
  return width;
}

void RowPainter::Paint(QPainter& painter, const QRect& row, qreal x, std::string_view bytes,
                       bool selected) const {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t begin = 0;
  while (begin < bytes.size() && x + advance_[at(begin)] < row.left()) x += advance_[at(begin++)];
  painter.setFont(font_);
  painter.setPen(selected ? selectedText_ : text_);
  const int baseline = row.top() + baseline_;
  const qreal right = row.right() + 1;
  // Runs of characters go to the font in one call each; each mark is one pixmap.
  std::size_t runStart = begin;
  qreal runX = x;
  std::size_t i = begin;
  for (; i < bytes.size() && x < right; ++i) {
    const unsigned char byte = at(i);
    if (IsControlByte(byte)) {
      DrawRun(painter, runX, baseline, bytes.substr(runStart, i - runStart));
      painter.drawPixmap(QPointF(std::round(x), row.top()), marks_.Mark(byte, selected));
      runStart = i + 1;
      runX = x + advance_[byte];
    }
    x += advance_[byte];
  }
  DrawRun(painter, runX, baseline, bytes.substr(runStart, i - runStart));
}

void RowPainter::DrawRun(QPainter& painter, qreal x, int baseline, std::string_view bytes) const {
  if (bytes.empty()) return;
  run_.resize(static_cast<qsizetype>(bytes.size()));
  QChar* out = run_.data();
  for (const char byte : bytes) *out++ = cp1251::ToUnicode(static_cast<unsigned char>(byte));
  painter.drawText(QPointF(x, baseline), run_);
}
