#include "CursorBlinkTimeout.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

CursorBlinkTimeout::CursorBlinkTimeout(QObject* parent, int timeoutMs)
    : QObject(parent), flashTime_(QApplication::cursorFlashTime()) {
  timer_.setSingleShot(true);
  timer_.setInterval(timeoutMs);
  connect(&timer_, &QTimer::timeout, this, &CursorBlinkTimeout::Stop);
  connect(qApp, &QGuiApplication::focusObjectChanged, this, &CursorBlinkTimeout::Input);
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
    Watch(window);
    Input();
  });
  Watch(QGuiApplication::focusWindow());
  timer_.start();
}

CursorBlinkTimeout::~CursorBlinkTimeout() {
  if (stopped_) QApplication::setCursorFlashTime(flashTime_);
}

void CursorBlinkTimeout::Watch(QWindow* window) {
  if (window != nullptr) window->installEventFilter(this);  // installed once however often
}

bool CursorBlinkTimeout::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
      Input();
      break;
    default:
      break;
  }
  return false;
}

void CursorBlinkTimeout::Input() {
  timer_.start();  // a restart costs no wake-up of its own
  if (!stopped_) return;
  stopped_ = false;
  QApplication::setCursorFlashTime(flashTime_);
}

// A flash time of 0 leaves every text cursor shown and unblinking; line edits follow the
// change at once.
void CursorBlinkTimeout::Stop() {
  if (stopped_ || flashTime_ == 0) return;
  stopped_ = true;
  QApplication::setCursorFlashTime(0);
}
