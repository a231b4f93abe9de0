// Text cursors stop blinking after a while without input and stay shown, as GNOME has them
// do (gtk-cursor-blink-timeout, 10 s by default): a blink costs a paint and a trip to the
// display server twice a second, which is most of what an idle terminal with an open port
// spends. A key, a click or a focus change starts the blinking again.
#pragma once

#include <QObject>
#include <QTimer>

class CursorBlinkTimeout : public QObject {
 public:
  static constexpr int kDefaultMs = 10000;

  // Watches the whole application's input for as long as it lives; owned by parent.
  explicit CursorBlinkTimeout(QObject* parent, int timeoutMs = kDefaultMs);
  ~CursorBlinkTimeout() override;

  bool Blinking() const { return !stopped_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Stop();
  void Resume();

  QTimer timer_;
  int flashTime_;  // the desktop's blink period, given back on input
  bool stopped_ = false;
};
