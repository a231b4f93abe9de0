/*
 * Draws a line edit's panel into a pixmap over the given fill, then copies that pixmap at every
 * paint. A Key records everything that alters the panel's pixels. Any change redraws the pixmap
 * once, and drawn_ counts those redraws.
 */
#include "CachedPanelStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

// The proxy wraps a new instance of the application style, found by its name, and becomes the
// control's child so the control deletes it.
CachedPanelStyle::CachedPanelStyle(QWidget& control, std::function<QColor()> fill)
    : QProxyStyle(QApplication::style()->name()), fill_(std::move(fill)) {
  setParent(&control);
  control.setStyle(this);
}

void CachedPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
  const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
  if (element != PE_PanelLineEdit || frame == nullptr || frame->rect.isEmpty()) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const QColor fill = fill_();
  // The pixmap is sized in device pixels: a 120×24 rect at ratio 2 gives a 240×48 pixmap.
  const qreal ratio = painter->device()->devicePixelRatio();
  const Key key{frame->rect.size(),
                static_cast<int>(frame->state),
                static_cast<int>(frame->palette.currentColorGroup()),
                static_cast<int>(frame->direction),
                frame->palette.cacheKey(),
                fill.rgba(),
                ratio,
                frame->lineWidth,
                static_cast<int>(frame->features)};
  if (panel_.isNull() || !(key == key_)) {
    QPixmap panel(frame->rect.size() * ratio);
    panel.setDevicePixelRatio(ratio);
    // Filling first lets the antialiased frame edges blend into the same colour that lies beneath
    // the control.
    panel.fill(fill);
    // The panel is drawn at the pixmap's origin, and drawPixmap puts it back at rect.topLeft().
    QStyleOptionFrame atOrigin(*frame);
    atOrigin.rect.moveTo(0, 0);
    QPainter onPanel(&panel);
    onPanel.setRenderHints(painter->renderHints());
    onPanel.setFont(painter->font());
    QProxyStyle::drawPrimitive(element, &atOrigin, &onPanel, widget);
    // The painter must end before the pixmap is copied into panel_.
    onPanel.end();
    panel_ = panel;
    key_ = key;
    ++drawn_;
  }
  painter->drawPixmap(frame->rect.topLeft(), panel_);
}
