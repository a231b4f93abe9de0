#include "DeviceLossSign.h"

#include <QAccessible>
#include <QWidget>

DeviceLossSign::DeviceLossSign(QWidget& window, QWidget& onButton, const TSerialPortDriver& port)
    : QObject(&window), window_(window), onButton_(onButton), port_(port) {}

QString DeviceLossSign::Text(const QString& portText) {
  return portText + QStringLiteral(": адаптер отключён");
}

void DeviceLossSign::Watch(const QString& portText) {
  portText_ = portText;
  Check();
}

void DeviceLossSign::Stop() { Show(false); }

void DeviceLossSign::Check() { Show(port_.DeviceLost()); }

void DeviceLossSign::Show(bool lost) {
  if (lost == shown_) return;
  shown_ = lost;
  if (lost) {
    caption_ = window_.windowTitle();
    window_.setWindowTitle(caption_ + QStringLiteral(" \u2014 ") + Text(portText_));
    const QString tip =
        Text(portText_) +
        QStringLiteral(". Порт откроется сам, когда адаптер вернётся; OFF закрывает его.");
    onButton_.setToolTip(tip);
    onButton_.setAccessibleDescription(tip);
  } else {
    window_.setWindowTitle(caption_);
    onButton_.setToolTip(QString());
    onButton_.setAccessibleDescription(QString());
  }
  // A screen reader hears of it without looking: the caption and the button's description
  // changed.
  QAccessibleEvent caption(&window_, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&caption);
  QAccessibleEvent description(&onButton_, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&description);
}
