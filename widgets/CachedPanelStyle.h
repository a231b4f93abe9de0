// A style for one line edit standing on a known fill: its panel (the rounded frame and the
// field) is drawn once into an opaque pixmap, over that fill, for each size, state and
// palette, and copied from there at every paint. A blink of the cursor repaints a few pixels,
// and the style would otherwise stroke the whole antialiased frame again for them. Painted
// over the same fill the copy is the same pixels as the style's own drawing.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QProxyStyle>
#include <functional>

class QWidget;

class CachedPanelStyle : public QProxyStyle {
 public:
  // Becomes the control's style and is owned by it; fill gives the colour beneath it.
  CachedPanelStyle(QWidget& control, std::function<QColor()> fill);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

  // Panels drawn into the pixmap so far (a new size, state, palette or fill draws one).
  int PanelsDrawn() const { return drawn_; }

 private:
  struct Key {
    QSize size;
    int state = 0;
    int group = 0;
    int direction = 0;
    qint64 palette = 0;
    QRgb fill = 0;
    qreal pixelRatio = 1;
    int lineWidth = 0;
    int features = 0;
    bool operator==(const Key&) const = default;
  };

  std::function<QColor()> fill_;
  mutable QPixmap panel_;
  mutable Key key_;
  mutable int drawn_ = 0;
};
