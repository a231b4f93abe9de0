#include "lines/LineScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

QRect LineScrollBar::SliderRectFor(int maximum, int pageStep) const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.maximum = maximum;
  option.pageStep = pageStep;
  return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void LineScrollBar::mousePressEvent(QMouseEvent* event) {
  if (BeforeUse) BeforeUse();
  QScrollBar::mousePressEvent(event);
}

void LineScrollBar::wheelEvent(QWheelEvent* event) {
  if (BeforeUse) BeforeUse();
  QScrollBar::wheelEvent(event);
}
