// The Windows program's window, driver and device layer against the simulated module, with
// COM1 bound to the module's pseudo-terminal (scripts/windows starts the module and binds
// the port): the port opens, a command goes out, and the module's reply shows.
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "SpeedButton.h"
#include "UnMain.h"
#include "lines/LineListBox.h"
#include "qt/SystemCommApi.h"

class TerminalWineCheck : public QObject {
  Q_OBJECT

 private slots:
  void theReplyToACommandShowsInTheReceivedList() {
    SystemCommApi system;
    TFrmMain win(system);
    win.show();
    QTest::mouseClick(win.BtnPortOn, Qt::LeftButton);
    QVERIFY2(win.COMPort->IsPortOpen(), "COM1 did not open");
    win.EdtSend->setText(QStringLiteral("$01M"));
    QTest::mouseClick(win.BtnSend, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(win.LBRec->RowCount() >= 2u, 15000);
    QCOMPARE(win.LBRec->Store().Row(1), std::string("$01M\n"));
  }
};

QTEST_MAIN(TerminalWineCheck)
#include "TerminalWineCheck.moc"
