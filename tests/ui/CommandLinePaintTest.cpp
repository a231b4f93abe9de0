// The command line paints every pixel of its own rectangle: a blink of its cursor repaints
// it alone, not the form and the frame beneath it, and it looks as it did when the frame
// beneath showed through its corners.
#include <QLineEdit>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "MainWindowFixture.h"
#include "PaintCounter.h"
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

class CommandLinePaintTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(MakeMainWindow()); }
  void cleanup() { DestroyMainWindow(); }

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
};

QTEST_MAIN(CommandLinePaintTest)
#include "CommandLinePaintTest.moc"
