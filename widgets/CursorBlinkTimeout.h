// Text cursors stop blinking after a while without input and stay shown, as GNOME has them
// do (gtk-cursor-blink-timeout, 10 s by default): a blink costs a paint and a trip to the
// display server twice a second, which is most of what an idle terminal with an open port
// spends. A key, a click or a change of focus starts the blinking again.
#pragma once

#include <QObject>
#include <QTimer>

class QWindow;

class CursorBlinkTimeout : public QObject {
 public:
  static constexpr int kDefaultMs = 10000;

  // Watches the application's input for as long as it lives; owned by parent.
  explicit CursorBlinkTimeout(QObject* parent, int timeoutMs = kDefaultMs);
  ~CursorBlinkTimeout() override;

  bool Blinking() const { return !stopped_; }

 protected:
  // Input reaches a window before its widgets: the focused window is watched, so that the
  // events of timers and paints, many a second, never pass through here.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Input();
  void Watch(QWindow* window);
  void Stop();

  QTimer timer_;
  int flashTime_;  // the desktop's blink period, given back on input
  bool stopped_ = false;
};
