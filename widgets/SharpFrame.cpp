#include "SharpFrame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace {

// Lets the control paint itself, then paints the ring of its style's frame over with the
// base colour and draws the sharp frame on its outer edge.
class FrameAfterPaint : public QObject {
 public:
  FrameAfterPaint(QWidget& control, int ringWidth) : QObject(&control), ringWidth_(ringWidth) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* control = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::Paint: {
        // The control's own painting (QObject's event is public, the override runs), past
        // the filters.
        static_cast<QObject*>(control)->event(event);
        QPainter painter(control);
        const QPalette& palette = control->palette();
        const QRect outer = control->rect();
        const QRegion ring = QRegion(outer) - QRegion(outer.adjusted(ringWidth_, ringWidth_,
                                                                     -ringWidth_, -ringWidth_));
        for (const QRect& part : ring) painter.fillRect(part, palette.color(QPalette::Base));
        DrawSharpFrame(painter, control->rect(),
                       control->hasFocus() ? palette.color(QPalette::Highlight)
                                           : palette.color(QPalette::Mid));
        return true;
      }
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        control->update();  // the frame's colour follows the focus
        return false;
      default:
        return false;
    }
  }

 private:
  int ringWidth_;  // how far in from the edge the style's frame reaches
};

}  // namespace

void DrawSharpFrame(QPainter& painter, const QRect& rect, const QColor& colour) {
  bool invertible = false;
  const QTransform toDevice = painter.deviceTransform();
  const QTransform toLogical = toDevice.inverted(&invertible);
  if (!invertible || toDevice.type() > QTransform::TxScale) {
    // Rotated or sheared: no device pixel grid to keep to.
    painter.save();
    painter.setPen(colour);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
    return;
  }
  constexpr qreal kSlack = 1e-6;  // what the scaling's arithmetic may lose
  const QRectF device = toDevice.mapRect(QRectF(rect));
  const int left = static_cast<int>(std::ceil(device.left() - kSlack));
  const int top = static_cast<int>(std::ceil(device.top() - kSlack));
  const int right = static_cast<int>(std::floor(device.right() + kSlack));  // exclusive
  const int bottom = static_cast<int>(std::floor(device.bottom() + kSlack));
  const int thick = std::max(1, static_cast<int>(std::floor(toDevice.m11() + kSlack)));
  if (right - left < 2 * thick || bottom - top < 2 * thick) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Each bar covers whole device pixels exactly, so an aliased fill paints just those.
  const auto bar = [&](int x, int y, int width, int height) {
    painter.fillRect(toLogical.mapRect(QRectF(x, y, width, height)), colour);
  };
  bar(left, top, right - left, thick);
  bar(left, bottom - thick, right - left, thick);
  bar(left, top + thick, thick, bottom - top - 2 * thick);
  bar(right - thick, top + thick, thick, bottom - top - 2 * thick);
  painter.restore();
}

void FrameSharply(QLineEdit& edit) {
  const int width =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit) : 0;
  edit.installEventFilter(new FrameAfterPaint(edit, std::max(width, 1)));
}

void FrameSharply(QAbstractScrollArea& area) {
  area.installEventFilter(new FrameAfterPaint(area, std::max(area.frameWidth(), 1)));
}
