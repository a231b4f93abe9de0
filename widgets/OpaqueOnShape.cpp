#include "OpaqueOnShape.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "Shape.h"

namespace {

// Fills what a paint event is about to repaint with the shape's fill, before the control's
// own painting runs over it.
class FillBeneath : public QObject {
 public:
  FillBeneath(QWidget& control, const TShape& shape) : QObject(&control), shape_(shape) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* control = static_cast<QWidget*>(watched);
      QPainter painter(control);
      painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), shape_.FillColour());
    }
    return false;
  }

 private:
  const TShape& shape_;
};

}  // namespace

void StandOpaqueOn(QWidget& control, const TShape& shape) {
  control.installEventFilter(new FillBeneath(control, shape));
  control.setAttribute(Qt::WA_OpaquePaintEvent);
}
