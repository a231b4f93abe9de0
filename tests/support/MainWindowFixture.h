// The main window on a fake device, made before each test and destroyed after it, for the
// widget tests of the window and its dialogs. A test class derives from it instead of
// QObject and calls MakeMainWindow from init and DestroyMainWindow from cleanup. The fake
// is made first and destroyed last, as main.cpp does with the real services.
#pragma once

#include <QObject>
#include <QtTest>
#include <memory>

#include "FakeCommApi.h"
#include "UnMain.h"

class MainWindowFixture : public QObject {
 protected:
  enum class Show { kShown, kActive };

  // Makes and shows the window; kActive also waits until it is the active window, as
  // typing into it needs. False when it did not become active.
  [[nodiscard]] bool MakeMainWindow(Show show = Show::kActive) {
    api = std::make_unique<FakeCommApi>();
    win = std::make_unique<TFrmMain>(*api);
    win->show();
    if (show == Show::kShown) return true;
    win->activateWindow();
    return QTest::qWaitForWindowActive(win.get());
  }
  void DestroyMainWindow() {
    win.reset();
    api.reset();
  }

  std::unique_ptr<FakeCommApi> api;
  std::unique_ptr<TFrmMain> win;
};
