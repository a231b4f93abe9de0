// The marks of the control bytes, drawn once for a list's font and colours: a pixmap per
// byte for ordinary rows and one for the selected row. Painting a mark is then one pixmap
// copy, and nothing about it depends on which fonts the desktop has beyond the letters of
// the names.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <array>

class ControlMarks {
 public:
  ControlMarks() = default;
  ControlMarks(const QFont& rowFont, int rowHeight, const QColor& text, const QColor& selectedText,
               qreal devicePixelRatio);

  // The width a byte's mark takes in a row, its margins included; 0 for printable bytes.
  int Width(unsigned char byte) const { return widths_[byte]; }
  // A mark is as tall as the row, with the frame one pixel inside its top and bottom.
  const QPixmap& Mark(unsigned char byte, bool selected) const {
    return selected ? selected_[byte] : plain_[byte];
  }
  qreal DevicePixelRatio() const { return devicePixelRatio_; }

  // A mark of the same look holding any name (a row's sign that is no byte), as tall as
  // the row; its width in the row is the pixmap's width over the pixel ratio.
  static QPixmap DrawNamed(const QString& name, const QFont& rowFont, int rowHeight,
                           const QColor& ink, qreal devicePixelRatio);

 private:
  std::array<int, 256> widths_{};
  std::array<QPixmap, 256> plain_;
  std::array<QPixmap, 256> selected_;
  qreal devicePixelRatio_ = 1;
};
