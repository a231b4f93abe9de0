#include "DeviceLossSign.h"

#include <QAccessible>
#include <QWidget>

#include "Announcer.h"

DeviceLossSign::DeviceLossSign(QWidget& window, QWidget& onButton, const TSerialPortDriver& port,
                               Announcer& announcer)
    : QObject(&window), window_(window), onButton_(onButton), port_(port), announcer_(announcer) {}

QString DeviceLossSign::Text(const QString& portText) {
  return portText + QStringLiteral(": адаптер отключён");
}

QString DeviceLossSign::ReturnText(const QString& portText) {
  return portText + QStringLiteral(": адаптер снова подключён");
}

void DeviceLossSign::Watch(const QString& portText) {
  portText_ = portText;
  Check();
}

void DeviceLossSign::Stop() { Show(false, QString()); }

void DeviceLossSign::Check() {
  const bool lost = port_.DeviceLost();
  // Said once as it comes and goes; OFF takes the sign away without a word of its own.
  if (Show(lost, lost ? QString::fromStdString(port_.LostDeviceNote()) : QString())) {
    announcer_.Say(lost ? Text(portText_) : ReturnText(portText_));
  }
}

bool DeviceLossSign::Show(bool lost, const QString& note) {
  if (lost == shown_ && note == note_) return false;
  const bool captionChanges = lost != shown_;
  if (lost && !shown_) caption_ = window_.windowTitle();
  shown_ = lost;
  note_ = note;
  if (lost) {
    window_.setWindowTitle(caption_ + QStringLiteral(" \u2014 ") + Text(portText_));
    QString tip =
        Text(portText_) +
        QStringLiteral(". Порт откроется сам, когда адаптер вернётся; OFF закрывает его.");
    // Another device at the name is not taken for the lost one: say what stands there.
    if (!note.isEmpty()) tip += QLatin1Char('\n') + note + QLatin1Char('.');
    onButton_.setToolTip(tip);
    onButton_.setAccessibleDescription(tip);
  } else {
    window_.setWindowTitle(caption_);
    onButton_.setToolTip(QString());
    onButton_.setAccessibleDescription(QString());
  }
  // A screen reader hears of it without looking: the caption and the button's description
  // changed.
  if (captionChanges) {
    QAccessibleEvent caption(&window_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&caption);
  }
  QAccessibleEvent description(&onButton_, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&description);
  return captionChanges;
}
