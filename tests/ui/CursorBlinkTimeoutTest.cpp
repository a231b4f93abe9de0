// A text cursor blinks after input and stops, shown, once nothing came for the timeout; input
// of any kind starts it again, and the desktop's blink period is given back unchanged.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>
#include <optional>

#include "CursorBlinkTimeout.h"
#include "ScopedCursorFlashTime.h"

namespace {

constexpr int kTimeoutMs = 300;
constexpr int kDesktopFlashMs = 1000;

// The timers that blink a line edit's cursor: those of the edit and its parts that run at
// half the desktop's period.
int BlinkTimers(QLineEdit& edit) {
  QList<QObject*> objects = edit.findChildren<QObject*>();
  objects << &edit;
  int timers = 0;
  for (QObject* object : objects) {
    for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(object)) {
      timers += timer.interval == kDesktopFlashMs / 2 ? 1 : 0;
    }
  }
  return timers;
}

}  // namespace

class CursorBlinkTimeoutTest : public QObject {
  Q_OBJECT

  std::optional<ScopedCursorFlashTime> desktop;  // the desktop's period, as each test finds it
  std::unique_ptr<QWidget> window;
  QLineEdit* edit = nullptr;
  QLineEdit* other = nullptr;

  void WaitUntilStopped(CursorBlinkTimeout& timeout) {
    QTRY_VERIFY_WITH_TIMEOUT(!timeout.Blinking(), 5000);
    QCOMPARE(QApplication::cursorFlashTime(), 0);
  }

 private slots:
  void init() {
    desktop.emplace(kDesktopFlashMs);
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    edit = new QLineEdit(QStringLiteral("$01M"), window.get());
    other = new QLineEdit(window.get());
    layout->addWidget(edit);
    layout->addWidget(other);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
  }
  void cleanup() {
    window.reset();
    desktop.reset();
  }

  void theCursorStopsBlinkingShown() {
    CursorBlinkTimeout timeout(nullptr, kTimeoutMs);
    QVERIFY(timeout.Blinking());
    QCOMPARE(BlinkTimers(*edit), 1);
    WaitUntilStopped(timeout);
    // Nothing is left to blink it again: no timer runs at the blink's period.
    QCOMPARE(BlinkTimers(*edit), 0);
    const QImage stopped = edit->grab().toImage();  // a paint of its own
    // The cursor is there: the same line without the focus looks different.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QVERIFY(edit->grab().toImage() != stopped);
  }

  void inputStartsItAgain_data() {
    QTest::addColumn<QString>("input");
    QTest::newRow("key") << QStringLiteral("key");
    QTest::newRow("click") << QStringLiteral("click");
    QTest::newRow("focus") << QStringLiteral("focus");
  }
  void inputStartsItAgain() {
    QFETCH(QString, input);
    CursorBlinkTimeout timeout(nullptr, kTimeoutMs);
    WaitUntilStopped(timeout);
    // Through the window, as the display server's input comes.
    QWindow* at = window->windowHandle();
    if (input == QLatin1String("key")) QTest::keyClick(at, Qt::Key_End);
    if (input == QLatin1String("click")) {
      QTest::mouseClick(at, Qt::LeftButton, {}, edit->mapTo(window.get(), QPoint(5, 5)));
    }
    if (input == QLatin1String("focus")) other->setFocus();
    QVERIFY(timeout.Blinking());
    QCOMPARE(QApplication::cursorFlashTime(), kDesktopFlashMs);
    // And it stops again once input stays away.
    WaitUntilStopped(timeout);
  }

  void theDesktopsPeriodComesBackWhenItGoes() {
    auto timeout = std::make_unique<CursorBlinkTimeout>(nullptr, kTimeoutMs);
    WaitUntilStopped(*timeout);
    timeout.reset();
    QCOMPARE(QApplication::cursorFlashTime(), kDesktopFlashMs);
  }

  void aDesktopWithoutBlinkingIsLeftAlone() {
    const ScopedCursorFlashTime noBlinking(0);
    CursorBlinkTimeout timeout(nullptr, kTimeoutMs);
    QTest::qWait(2 * kTimeoutMs);
    QTest::keyClick(window->windowHandle(), Qt::Key_End);
    QCOMPARE(QApplication::cursorFlashTime(), 0);
  }
};

QTEST_MAIN(CursorBlinkTimeoutTest)
#include "CursorBlinkTimeoutTest.moc"
