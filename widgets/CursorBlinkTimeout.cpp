#include "CursorBlinkTimeout.h"

#include <QApplication>
#include <QEvent>

CursorBlinkTimeout::CursorBlinkTimeout(QObject* parent, int timeoutMs)
    : QObject(parent), flashTime_(QApplication::cursorFlashTime()) {
  timer_.setSingleShot(true);
  timer_.setInterval(timeoutMs);
  connect(&timer_, &QTimer::timeout, this, &CursorBlinkTimeout::Stop);
  qApp->installEventFilter(this);
  timer_.start();
}

CursorBlinkTimeout::~CursorBlinkTimeout() {
  qApp->removeEventFilter(this);
  Resume();
}

bool CursorBlinkTimeout::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
    case QEvent::InputMethod:
      Resume();
      timer_.start();  // a restart costs no wake-up of its own
      break;
    default:
      break;
  }
  return false;
}

// A flash time of 0 leaves every text cursor shown and unblinking; line edits follow the
// change at once.
void CursorBlinkTimeout::Stop() {
  if (stopped_ || flashTime_ == 0) return;
  stopped_ = true;
  QApplication::setCursorFlashTime(0);
}

void CursorBlinkTimeout::Resume() {
  if (!stopped_) return;
  stopped_ = false;
  QApplication::setCursorFlashTime(flashTime_);
}
