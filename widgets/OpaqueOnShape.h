// A control standing inside a TShape's fill that paints every pixel of its own rectangle:
// the corners its rounded frame leaves uncovered get the shape's fill first, so it looks
// as it did over the shape. Qt then repaints only the control when a part of it changes
// (each blink of a line edit's cursor) instead of the form, the shape and the control.
#pragma once

class QWidget;
class TShape;

void StandOpaqueOn(QWidget& control, const TShape& shape);
