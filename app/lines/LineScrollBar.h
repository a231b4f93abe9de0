// The vertical scroll bar of a line list. While rows pour in at the top, its range is only
// brought up to date when that changes what it shows or when the operator reaches for it:
// repainting a scroll bar costs far more than adding a row.
#pragma once

#include <QScrollBar>
#include <functional>

class LineScrollBar : public QScrollBar {
 public:
  explicit LineScrollBar(QWidget* parent = nullptr) : QScrollBar(Qt::Vertical, parent) {}

  // Runs before the operator's mouse or wheel works the bar.
  std::function<void()> BeforeUse;

  // Where the slider would be drawn with this range and page step.
  QRect SliderRectFor(int maximum, int pageStep) const;
  // Whether the slider, with the range and page step it has now, is already as short as
  // the style draws it: then any larger maximum draws it the same. Asked once a frame
  // while rows pour in, so the answer is kept until the range, page step or size changes.
  bool SliderAtLeastLength() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct LeastLengthAnswer {
    int Maximum = -1;
    int PageStep = -1;
    QSize Size;
    bool Least = false;
  };
  mutable LeastLengthAnswer leastLength_;
};
