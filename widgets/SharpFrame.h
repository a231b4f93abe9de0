// Thin frames on whole device pixels. At a fractional scale (125, 150, 175 %) a control's
// edge falls between device pixels, and a one-pixel line drawn the usual way lands half on
// each neighbour: whether either of them is painted then depends on rounding, and an edge
// of the frame goes missing. These frames are laid on the device pixels wholly inside the
// control instead, so all four edges show at any scale.
#pragma once

class QAbstractScrollArea;
class QColor;
class QLineEdit;
class QPainter;
class QRect;

// Draws a frame one logical pixel thick (as many whole device pixels as fit in one, at least
// one) on the device pixels just inside rect, which is in the painter's logical coordinates.
void DrawSharpFrame(QPainter& painter, const QRect& rect, const QColor& colour);

// Draws a sharp frame of its own over the style's frame of a control, after the control
// painted itself: the ring where the style drew its frame is painted over with the palette's
// Base colour, and the frame laid on its outer edge in the palette's Mid colour, its
// Highlight while the control has the focus. The control's geometry stays as it was.
void FrameSharply(QLineEdit& edit);
void FrameSharply(QAbstractScrollArea& area);
