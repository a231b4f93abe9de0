/*
 * Prepares everything once per font and palette so that painting only looks values up: a width for
 * each byte value, glyph indices, control and unsent marks, and hex cell sizes. Paint and PaintHex
 * skip the bytes left of the rectangle and gather printable glyphs into a stack Run of one font.
 * Each full or finished run goes to Draw, and marks are drawn as pixmaps between runs.
 */
#include "lines/RowPainter.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <utility>

#include "lines/ControlBytes.h"
#include "text/Cp1251.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

// The glyphs gathered for one call to the painter, on the stack of Paint.
struct RowPainter::Run {
  std::array<quint32, kRunLength> Glyphs;
  std::array<QPointF, kRunLength> Positions;
  std::size_t Count = 0;
  std::uint8_t Font = 0;
};

RowPainter::RowPainter(const QFont& font, const QPalette& palette, qreal devicePixelRatio)
    : text_(palette.color(QPalette::Text)),
      selectedText_(palette.color(QPalette::HighlightedText)),
      glyphs_(font, [](unsigned char byte) {
        return IsControlByte(byte) ? QChar() : cp1251::ToUnicode(byte);
      }) {
  const QFontMetricsF metrics(font);
  // The row is the font height rounded up plus one pixel, and at least 1: a height of 15.2 gives
  // 17.
  rowHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.height())) + 1);
  const QFontMetrics whole(font);
  // Centres the font's integer height in the row: with a row of 17, a height of 15 and an ascent
  // of 12, the baseline is 1 + 12 = 13 from the top.
  baseline_ = (rowHeight_ - whole.height()) / 2 + whole.ascent();
  marks_ = ControlMarks(font, rowHeight_, text_.color(), selectedText_.color(), devicePixelRatio);
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    // Control bytes take their mark's width and other bytes their glyph's advance, so WidthOf and
    // Paint agree byte for byte.
    advance_[b] = IsControlByte(b) ? marks_.Width(b) : glyphs_.Of(b).Advance;
  }
  for (const char digit : std::string_view(kHexDigits)) {
    // Each digit cell is as wide as the widest digit, so hex columns line up.
    hexCell_ = std::max(hexCell_, glyphs_.Of(static_cast<unsigned char>(digit)).Advance);
  }
  hexGap_ = glyphs_.Of(' ').Advance;
  hexByte_ = 2 * hexCell_ + hexGap_;
  const std::array<QString, 2> unsentNames = {QStringLiteral("not sent"),
                                              QStringLiteral("cut short")};
  // Even slots get the plain colour and odd slots the selected one; i / 2 picks the name, so slots
  // 0 and 1 are "not sent" and slots 2 and 3 are "cut short".
  for (std::size_t i = 0; i < unsent_.size(); ++i) {
    unsent_[i] = ControlMarks::DrawNamed(unsentNames[i / 2], font, rowHeight_,
                                         i % 2 == 0 ? text_.color() : selectedText_.color(),
                                         devicePixelRatio);
  }
  // There is one QGlyphRun per font, in the order of glyphs_.Fonts(), so a Run's Font field
  // indexes runs_.
  for (const QRawFont& raw : glyphs_.Fonts()) {
    runs_.emplace_back();
    runs_.back().setRawFont(raw);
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
  std::size_t i = 0;
  while (i < bytes.size() && x + advance_[at(i)] < row.left()) x += advance_[at(i++)];
  painter.setPen(selected ? selectedText_ : text_);
  const qreal baseline = row.top() + baseline_;
  const qreal right = row.right() + 1;
  Run run;
  for (; i < bytes.size() && x < right; ++i) {
    const unsigned char byte = at(i);
    if (IsControlByte(byte)) {
      Draw(painter, run);  // the glyphs before it first, as they stand in the row
      painter.drawPixmap(QPointF(std::round(x), row.top()), marks_.Mark(byte, selected));
    } else if (const ByteGlyphs::Glyph& glyph = glyphs_.Of(byte); glyph.Drawn) {
      // A run is sent when it is full or when the font changes, because one QGlyphRun carries one
      // raw font.
      if (run.Count == kRunLength || (run.Count > 0 && run.Font != glyph.Font)) Draw(painter, run);
      run.Font = glyph.Font;
      run.Glyphs[run.Count] = glyph.Index;
      run.Positions[run.Count] = QPointF(x, baseline);
      ++run.Count;
    }
    x += advance_[byte];
  }
  Draw(painter, run);
}

void RowPainter::PaintHex(QPainter& painter, const QRect& row, qreal x, std::string_view bytes,
                          bool selected) const {
  if (hexByte_ <= 0) return;
  std::size_t i = 0;
  if (x + hexByte_ < row.left()) {
    // Every hex byte has the same width, so the first visible byte is found by division instead of
    // a walk: with x at -100, the left edge at 0 and hexByte_ at 20, five bytes are skipped and x
    // becomes 0.
    i = std::min(bytes.size(), static_cast<std::size_t>((row.left() - x) / hexByte_));
    x += static_cast<qreal>(i) * hexByte_;
  }
  painter.setPen(selected ? selectedText_ : text_);
  const qreal baseline = row.top() + baseline_;
  const qreal right = row.right() + 1;
  Run run;
  for (; i < bytes.size() && x < right; ++i, x += hexByte_) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const ByteGlyphs::Glyph& high = glyphs_.Of(static_cast<unsigned char>(kHexDigits[byte >> 4]));
    const ByteGlyphs::Glyph& low = glyphs_.Of(static_cast<unsigned char>(kHexDigits[byte & 15]));
    // The two digits side by side, centred in their two cells, so that columns line up.
    const qreal first = x + (2 * hexCell_ - high.Advance - low.Advance) / 2;
    for (const auto& [glyph, at] :
         {std::pair{&high, first}, std::pair{&low, first + high.Advance}}) {
      if (!glyph->Drawn) continue;
      if (run.Count == kRunLength || (run.Count > 0 && run.Font != glyph->Font)) Draw(painter, run);
      run.Font = glyph->Font;
      run.Glyphs[run.Count] = glyph->Index;
      run.Positions[run.Count] = QPointF(at, baseline);
      ++run.Count;
    }
  }
  Draw(painter, run);
}

qreal RowPainter::UnsentWidth(Unsent unsent) const {
  if (unsent == Unsent::kNone) return 0;
  const QPixmap& mark = unsent_[unsent == Unsent::kNotSent ? 0 : 2];
  return mark.width() / mark.devicePixelRatio();
}

void RowPainter::PaintUnsent(QPainter& painter, const QRect& row, qreal x, Unsent unsent,
                             bool selected) const {
  if (unsent == Unsent::kNone) return;
  const QPixmap& mark = unsent_[(unsent == Unsent::kNotSent ? 0 : 2) + (selected ? 1 : 0)];
  painter.drawPixmap(QPointF(std::round(x), row.top()), mark);
}

void RowPainter::Draw(QPainter& painter, Run& run) const {
  if (run.Count == 0) return;
  QGlyphRun& glyphs = runs_[run.Font];
  // setRawData does not copy, so the run is drawn at once, while the stack arrays still live; the
  // positions are absolute, hence the zero origin.
  glyphs.setRawData(run.Glyphs.data(), run.Positions.data(), static_cast<int>(run.Count));
  painter.drawGlyphRun(QPointF(0, 0), glyphs);
  run.Count = 0;
}
