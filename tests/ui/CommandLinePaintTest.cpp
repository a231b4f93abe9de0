// The command line paints every pixel of its own rectangle: a blink of its cursor repaints
// it alone, not the form and the frame beneath it, and it looks as it did when the frame
// beneath showed through its corners.
#include <QLineEdit>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "CachedPanelStyle.h"
#include "FakeCommApi.h"
#include "PaintCounter.h"
#include "ScopedCursorFlashTime.h"
#include "Shape.h"
#include "UnMain.h"

namespace {

// The window's pixels as the platform holds them, where the command line stands.
QImage CommandLineOnScreen(TFrmMain& win) {
  const QRect at(win.EdtSend->mapTo(&win, QPoint(0, 0)), win.EdtSend->size());
  return win.screen()
      ->grabWindow(win.winId(), at.x(), at.y(), at.width(), at.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class CommandLinePaintTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FakeCommApi> api;
  std::unique_ptr<TFrmMain> win;

 private slots:
  void init() {
    api = std::make_unique<FakeCommApi>();
    win = std::make_unique<TFrmMain>(*api);
    win->show();
    win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win.get()));
  }
  void cleanup() {
    win.reset();
    api.reset();
  }

  void aBlinkOfTheCursorRepaintsTheCommandLineAlone() {
    win->EdtSend->setFocus();
    PaintCounter form(*win), shape(*win->Shape4), edit(*win->EdtSend);
    // The focus change repaints the command line; the blinks after it repaint its cursor.
    QTRY_VERIFY_WITH_TIMEOUT(edit.Count > 0, 10000);
    const int paintsBefore = edit.Count;
    form.Count = 0;
    shape.Count = 0;
    QTRY_VERIFY_WITH_TIMEOUT(edit.Count > paintsBefore + 1, 10000);
    QCOMPARE(shape.Count, 0);
    QCOMPARE(form.Count, 0);
  }

  void theCommandLineLooksAsOverItsFrame() {
    // As first shown, from a backing store that held nothing before. The focus stays in the
    // port list, so no cursor blinks in the command line between the two grabs.
    const QImage opaque = CommandLineOnScreen(*win);
    // Painted the usual way: the form, the frame, then the command line over them.
    win->EdtSend->setAttribute(Qt::WA_OpaquePaintEvent, false);
    win->repaint();
    const QImage overFrame = CommandLineOnScreen(*win);
    QCOMPARE(opaque.size(), win->EdtSend->size());
    QVERIFY(opaque == overFrame);
    // And the command line's own frame is there, not the fill alone.
    QVERIFY(opaque.pixel(1, opaque.height() / 2) != opaque.pixel(0, 0));
  }

  // The panel copied from its pixmap is the application style's own drawing, in each state
  // that changes it.
  void theCachedPanelIsTheStylesDrawing_data() {
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("in the port list") << false << true;
    QTest::newRow("focused") << true << true;
    QTest::newRow("disabled") << false << false;
  }
  void theCachedPanelIsTheStylesDrawing() {
    QFETCH(bool, focused);
    QFETCH(bool, enabled);
    const ScopedCursorFlashTime steady(0);  // the cursor shows steadily between the grabs
    QLineEdit& edit = *win->EdtSend;
    auto* cached = dynamic_cast<CachedPanelStyle*>(edit.style());
    QVERIFY(cached != nullptr);
    edit.setEnabled(enabled);
    if (focused) {
      edit.setFocus();
      QTRY_VERIFY(edit.hasFocus());
    }
    win->repaint();
    const QImage fromPixmap = CommandLineOnScreen(*win);
    const int drawn = cached->PanelsDrawn();
    QVERIFY(drawn > 0);

    edit.setStyle(QApplication::style());
    win->repaint();
    const QImage byStyle = CommandLineOnScreen(*win);
    QVERIFY(fromPixmap == byStyle);
  }

  // Blinks copy the panel drawn when the focus came: they draw no new one.
  void blinksDrawNoNewPanel() {
    auto* cached = dynamic_cast<CachedPanelStyle*>(win->EdtSend->style());
    QVERIFY(cached != nullptr);
    PaintCounter edit(*win->EdtSend);
    win->EdtSend->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit.Count > 0, 10000);
    const int drawn = cached->PanelsDrawn();
    const int paints = edit.Count;
    QTRY_VERIFY_WITH_TIMEOUT(edit.Count > paints + 2, 10000);
    QCOMPARE(cached->PanelsDrawn(), drawn);
  }
};

QTEST_MAIN(CommandLinePaintTest)
#include "CommandLinePaintTest.moc"
