/*
 * Paints the shape's button-face fill under a sharp black frame, and lets mouse events and focus
 * pass to what lies beneath it.
 */
#include "Shape.h"

#include <QPainter>

#include "SharpFrame.h"

TShape::TShape(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

QColor TShape::FillColour() const { return palette().color(QPalette::Button); }

void TShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), FillColour());
  DrawSharpFrame(painter, rect(), Qt::black);
}
