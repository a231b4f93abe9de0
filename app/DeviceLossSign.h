// The sign of an open port whose device is gone (an adapter pulled out): a suffix to the
// window's caption and a tooltip and accessible description on the ON button, shown while
// the platform layer waits for the device and taken away when it is back. No control moves
// and no box asks for a click: the port re-opens by itself. A screen reader is told of the
// loss and of the return.
#pragma once

#include <QObject>
#include <QString>

#include "SerialDrv.h"

class Announcer;
class QWidget;

class DeviceLossSign : public QObject {
  Q_OBJECT

 public:
  DeviceLossSign(QWidget& window, QWidget& onButton, const TSerialPortDriver& port,
                 Announcer& announcer);

  // The port was switched on as portText ("COM 3"): watch it.
  void Watch(const QString& portText);
  // The port was switched off: stop watching and take the sign away.
  void Stop();
  bool Shown() const { return shown_; }
  // Looks at the port now; the driver's OnDeviceLost calls for it from the poll tick, so
  // watching costs no wake-up of its own.
  void Check();

  // The words of the sign for a port ("COM 3: адаптер отключён").
  static QString Text(const QString& portText);
  // What is said when the device is back ("COM 3: адаптер снова подключён").
  static QString ReturnText(const QString& portText);

 private:
  // Shows or takes away the sign; true when it came or went (not only its note changed).
  bool Show(bool lost, const QString& note);

  QWidget& window_;
  QWidget& onButton_;
  const TSerialPortDriver& port_;
  Announcer& announcer_;
  QString portText_;
  QString caption_;  // the window's caption without the sign
  bool shown_ = false;
  QString note_;  // what stands at the port's name instead of the lost device
};
