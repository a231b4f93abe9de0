// The sign of a port whose adapter is gone, on the main window over a fake device: the
// caption, ON's tooltip and accessible description, and what another device at the name is.
#include <QtTest>
#include <memory>

#include "FakeCommApi.h"
#include "SpeedButton.h"
#include "UnMain.h"

class DeviceLossSignTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FakeCommApi> api;
  std::unique_ptr<TFrmMain> win;

  // One poll tick with the device as given.
  void Tick(bool lost, const std::string& note = {}) {
    api->Lost = lost;
    api->LostNote = note;
    api->StatusFails = lost;
    api->Tick();
  }

 private slots:
  void init() {
    api = std::make_unique<FakeCommApi>();
    win = std::make_unique<TFrmMain>(*api);
    win->show();
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    QVERIFY(win->COMPort->IsPortOpen());
  }
  void cleanup() {
    win.reset();
    api.reset();
  }

  void theSignFollowsTheDeviceAndWhatStandsAtItsName() {
    const QString caption = win->windowTitle();
    const QString sign = QStringLiteral("COM 1: адаптер отключён");
    const QString other = QStringLiteral(
        "/dev/ttyUSB0 is now another adapter (FTDI FT232R USB UART, serial B2); waiting for FTDI "
        "FT232R USB UART, serial A1");
    struct Step {
      bool lost;
      std::string note;
      bool signShown;
      bool noteShown;
    };
    const Step steps[] = {
        {false, "", false, false},
        {true, "", true, false},                  // pulled out
        {true, other.toStdString(), true, true},  // another adapter at the name
        {true, other.toStdString(), true, true},  //
        {true, "", true, false},                  // it went again
        {false, "", false, false},                // the lost one is back
        {true, other.toStdString(), true, true},  // lost with another there at once
    };
    for (const Step& step : steps) {
      Tick(step.lost, step.note);
      QCOMPARE(win->windowTitle().contains(sign), step.signShown);
      QCOMPARE(win->BtnPortOn->toolTip().contains(sign), step.signShown);
      QCOMPARE(win->BtnPortOn->toolTip().contains(other), step.noteShown);
      QCOMPARE(win->BtnPortOn->accessibleDescription(), win->BtnPortOn->toolTip());
      // The caption carries one sign, however often the note changed.
      QCOMPARE(win->windowTitle().count(sign), step.signShown ? 1 : 0);
    }
    Tick(false);
    QCOMPARE(win->windowTitle(), caption);
    QVERIFY(win->BtnPortOn->toolTip().isEmpty());
  }

  void offTakesTheSignAwayWithItsNote() {
    const QString caption = win->windowTitle();
    Tick(true, "/dev/pts/3 may now be another program's line");
    QVERIFY(win->BtnPortOn->toolTip().contains(QStringLiteral("another program's line")));
    QTest::mouseClick(win->BtnPortOff, Qt::LeftButton);
    QCOMPARE(win->windowTitle(), caption);
    QVERIFY(win->BtnPortOn->toolTip().isEmpty());
  }
};

QTEST_MAIN(DeviceLossSignTest)
#include "DeviceLossSignTest.moc"
