/*
 * Measures the slider for any range by reusing the bar's own style option, and runs BeforeUse just
 * before a press or wheel turn is handled. SliderAtLeastLength compares the slider now with one
 * for a near-endless maximum and caches the answer until a style change clears it.
 */
#include "lines/LineScrollBar.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <limits>

QRect LineScrollBar::SliderRectFor(int maximum, int pageStep) const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.maximum = maximum;
  option.pageStep = pageStep;
  return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

bool LineScrollBar::SliderAtLeastLength() const {
  LeastLengthAnswer& kept = leastLength_;
  if (kept.Maximum != maximum() || kept.PageStep != pageStep() || kept.Size != size()) {
    // Far beyond any list's rows, without overflowing the style's sum of range and page.
    constexpr int kEndless = std::numeric_limits<int>::max() / 2;
    // With the page step held, equal rectangles mean a larger maximum no longer shortens the
    // slider.
    kept = {maximum(), pageStep(), size(),
            SliderRectFor(maximum(), pageStep()) == SliderRectFor(kEndless, pageStep())};
  }
  return kept.Least;
}

void LineScrollBar::mousePressEvent(QMouseEvent* event) {
  // The list brings the range up to date first, so Qt's drag or page step acts on the current
  // rows.
  if (BeforeUse) BeforeUse();
  QScrollBar::mousePressEvent(event);
}

void LineScrollBar::wheelEvent(QWheelEvent* event) {
  if (BeforeUse) BeforeUse();
  QScrollBar::wheelEvent(event);
}

void LineScrollBar::changeEvent(QEvent* event) {
  QScrollBar::changeEvent(event);
  // Another style may draw the slider another length.
  if (event->type() == QEvent::StyleChange) leastLength_ = {};
}
