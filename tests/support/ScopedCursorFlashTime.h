// Sets the application's text cursor blink period for as long as it lives and then gives the
// previous one back, also when a check fails and leaves the test early: the period is
// program-wide, and the tests that follow must find it as it was.
#pragma once

#include <QApplication>

class ScopedCursorFlashTime {
 public:
  explicit ScopedCursorFlashTime(int ms) : previous_(QApplication::cursorFlashTime()) {
    QApplication::setCursorFlashTime(ms);
  }
  ~ScopedCursorFlashTime() { QApplication::setCursorFlashTime(previous_); }
  ScopedCursorFlashTime(const ScopedCursorFlashTime&) = delete;
  ScopedCursorFlashTime& operator=(const ScopedCursorFlashTime&) = delete;

 private:
  int previous_;
};
