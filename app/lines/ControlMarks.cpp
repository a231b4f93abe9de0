#include "lines/ControlMarks.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "lines/ControlBytes.h"

namespace {

constexpr int kMargin = 1;   // clear pixels left and right of the frame, so marks never touch
constexpr int kPadding = 2;  // between the frame and the name

QFont NameFont(const QFont& rowFont) {
  // About three quarters of the row's letters, regular weight: three capitals fit in the
  // width of two of the row's characters and stay legible at the list's 8 points.
  QFont font = rowFont;
  font.setBold(false);
  font.setPixelSize(
      std::max(7, static_cast<int>(std::lround(QFontInfo(rowFont).pixelSize() * 0.75))));
  return font;
}

QPixmap DrawMark(const QString& name, const QFont& font, int width, int height, const QColor& ink,
                 qreal devicePixelRatio) {
  QPixmap pixmap(QSize(width, height) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The frame on half pixels, so that its one-pixel line is sharp.
  const QRectF frame(kMargin + 0.5, 1.5, width - 2 * kMargin - 1, height - 3);
  QColor fill = ink;
  fill.setAlpha(40);
  painter.setPen(QPen(ink, 1));
  painter.setBrush(fill);
  painter.drawRoundedRect(frame, 2, 2);
  painter.setFont(font);
  painter.drawText(frame, Qt::AlignCenter, name);
  return pixmap;
}

}  // namespace

ControlMarks::ControlMarks(const QFont& rowFont, int rowHeight, const QColor& text,
                           const QColor& selectedText, qreal devicePixelRatio)
    : devicePixelRatio_(devicePixelRatio) {
  const QFont font = NameFont(rowFont);
  const QFontMetricsF metrics(font);
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    if (!IsControlByte(b)) continue;
    const QString name = ControlByteName(b);
    const int width =
        static_cast<int>(std::ceil(metrics.horizontalAdvance(name))) + 2 * (kMargin + kPadding + 1);
    widths_[b] = width;
    plain_[b] = DrawMark(name, font, width, rowHeight, text, devicePixelRatio);
    selected_[b] = DrawMark(name, font, width, rowHeight, selectedText, devicePixelRatio);
  }
}

QPixmap ControlMarks::DrawNamed(const QString& name, const QFont& rowFont, int rowHeight,
                                const QColor& ink, qreal devicePixelRatio) {
  const QFont font = NameFont(rowFont);
  const int width = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(name))) +
                    2 * (kMargin + kPadding + 1);
  return DrawMark(name, font, width, rowHeight, ink, devicePixelRatio);
}
