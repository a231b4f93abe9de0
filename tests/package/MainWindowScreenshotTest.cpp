// The main window in use, grabbed into the PNG that the package's AppStream data shows: a
// port switched on, a command and a module configuration sent, and the replies listed. It
// also checks that the forms get the face the package depends on, so a font that goes
// missing from the dependencies shows here rather than as wrong layouts on a desktop.
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>
#include <memory>

#include "FakeCommApi.h"
#include "SpeedButton.h"
#include "UnMain.h"
#include "lines/LineListBox.h"

class MainWindowScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void grabsTheWindowInUse() {
    FakeCommApi api;
    TFrmMain win(api);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));

    QCOMPARE(QFontInfo(win.Label2->font()).family(), QStringLiteral("Liberation Sans"));

    QTest::mouseClick(win.BtnPortOn, Qt::LeftButton);
    QVERIFY(win.COMPort->IsPortOpen());
    for (const auto& [command, reply] :
         {std::pair{"#01", "#01\r\n"}, std::pair{"%00010Z0600", "OK\r\n"}}) {
      win.EdtSend->setText(QString::fromLatin1(command));
      QTest::mouseClick(win.BtnSend, Qt::LeftButton);
      api.Arrive(reply);
      api.Tick();
    }
    QCOMPARE(win.LBSend->RowCount(), 3u);
    QCOMPARE(win.LBRec->RowCount(), 3u);

    const QImage shot = win.grab().toImage();
    QCOMPARE(shot.size(), win.size() * shot.devicePixelRatio());
    // A window that failed to paint comes out in one or two flat colours.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3) {
      for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
    }
    QVERIFY2(colours.size() > 16, qPrintable(QString::number(colours.size())));

    const QString path = QStringLiteral(VARMO_SCREENSHOT_PATH);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY2(shot.save(path, "PNG"), qPrintable(path));
  }
};

QTEST_MAIN(MainWindowScreenshotTest)
#include "MainWindowScreenshotTest.moc"
