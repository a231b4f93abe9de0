// The terminal's real window, driver and termios layer against the simulated module on a
// pseudo-terminal.
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ApplyDialogs.h"
#include "ComboList.h"
#include "CountingCommApi.h"
#include "ErrorBox.h"
#include "ModuleCommand.h"
#include "PtyPort.h"
#include "SimModule.h"
#include "SpeedButton.h"
#include "StrangerTerminal.h"
#include "UnConfig.h"
#include "UnMain.h"
#include "UnMaster.h"
#include "UnSetUp.h"
#include "UpDown.h"
#include "lines/LineListBox.h"
#include "lines/SaveFileChoice.h"
#include "qt/SystemCommApi.h"

class TerminalEndToEndTest : public QObject {
  Q_OBJECT

  std::unique_ptr<SimModule> sim;
  std::unique_ptr<SystemCommApi> system;
  std::unique_ptr<CountingCommApi> counted;
  std::unique_ptr<TFrmMain> win;

  void Start(const QStringList& options = {}) {
    sim = std::make_unique<SimModule>(options);
    QVERIFY(sim->Started());
    MakeWindow();
  }
  void MakeWindow() {
    system = std::make_unique<SystemCommApi>();
    counted = std::make_unique<CountingCommApi>(*system);
    win = std::make_unique<TFrmMain>(*counted);
    win->show();
  }
  // True once the driver has asked the device for its status `ticks` more times (one poll
  // tick each): whatever the module had sent when the wait began has been read by then.
  bool PollTicksPassed(std::uint64_t ticks) {
    const std::uint64_t until = counted->StatusQueries() + ticks;
    return QTest::qWaitFor([&] { return counted->StatusQueries() >= until; }, 5000);
  }
  // True once the driver has read at least `bytes` more bytes from the device.
  bool BytesReadOnward(std::uint64_t bytes) {
    const std::uint64_t until = counted->BytesRead() + bytes;
    return QTest::qWaitFor([&] { return counted->BytesRead() >= until; }, 5000);
  }
  void Send(const QString& command) {
    win->EdtSend->setText(command);
    QTest::mouseClick(win->BtnSend, Qt::LeftButton);
  }
  bool SignShown() const {
    return win->windowTitle().contains(QStringLiteral("COM 1: адаптер отключён"));
  }
  void On() {
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    QVERIFY(win->COMPort->IsPortOpen());
    QTRY_VERIFY(sim->Said("port opened"));
  }

 private slots:
  void cleanup() {
    win.reset();
    counted.reset();
    system.reset();
    sim.reset();
  }

  void onRightAfterStartOpensCom1At9600AndAnswersEcho() {
    Start();
    On();
    QTRY_VERIFY(sim->Said("rate 9600 1 stop bit"));
    Send(QStringLiteral("$01M"));
    QTRY_VERIFY(sim->Said("rx $01M\\r"));
    QCOMPARE(win->LBSend->Store().Row(1), std::string("$01M"));
    QTRY_COMPARE(win->LBRec->RowCount(), 2u);
    QCOMPARE(win->LBRec->Store().Row(1), std::string("$01M\n"));
  }

  // The lists' tools on a real exchange: the reply's tooltip names the command it came
  // after, Copy as hex gives its bytes, Save all writes both lists.
  void theRepliesToolsOnARealExchange() {
    Start();
    On();
    Send(QStringLiteral("$01M"));
    QTRY_COMPARE(win->LBRec->RowCount(), 2u);
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} · 5 bytes · \\d+ ms after "
                                "\"\\$01M\"\n24 30 31 4D 0A$"))
                 .match(win->LBRec->RowDescription(1))
                 .hasMatch(),
             qPrintable(win->LBRec->RowDescription(1)));
    QVERIFY(win->LBSend->RowDescription(1).contains(QStringLiteral("4 bytes · sent")));

    QAction* copyHex = nullptr;
    for (QAction* action : win->LBRec->ContextMenu()->actions()) {
      if (action->text() == QStringLiteral("Copy as hex")) copyHex = action;
    }
    QVERIFY(copyHex != nullptr);
    copyHex->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("24 30 31 4D 0A\n"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString replies = dir.filePath(QStringLiteral("replies.txt"));
    SetSaveFileChoiceHook([&] { return SaveFileChoice{replies, false}; });
    win->LBRec->SaveAllRows();
    SetSaveFileChoiceHook(nullptr);
    QFile saved(replies);
    QTRY_VERIFY(saved.exists());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), QStringLiteral("ОТВЕТ:\n$01M\n\n"));

    const QString requests = dir.filePath(QStringLiteral("requests.txt"));
    SetSaveFileChoiceHook([&] { return SaveFileChoice{requests, true}; });
    win->LBSend->SetHexadecimal(true);
    win->LBSend->SaveAllRows();
    SetSaveFileChoiceHook(nullptr);
    QFile hex(requests);
    QTRY_VERIFY(hex.exists());
    QVERIFY(hex.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(hex.readAll());
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^ЗАПРОС:\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "
                                "24 30 31 4D\n$"))
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
  }

  void aReplySplitOverTwoTicksGivesTwoRowsTheLaterAbove() {
    Start({"--split", "200"});
    On();
    Send(QStringLiteral("ABCDEF"));
    QTRY_COMPARE(win->LBRec->RowCount(), 3u);
    // "ABCDEF" CR LF, cut in the middle: "ABCD" then "EF" CR LF, carriage returns removed.
    QCOMPARE(win->LBRec->Store().Row(2), std::string("ABCD"));
    QCOMPARE(win->LBRec->Store().Row(1), std::string("EF\n"));
  }

  void aRateTheModuleDoesNotUseGetsNoAnswer() {
    Start();
    win->CBSpeed->SetPosition(br19200);
    win->CBSpeedChange();
    On();
    QTRY_VERIFY(sim->Said("rate 19200 1 stop bit"));
    Send(QStringLiteral("hello"));
    QTRY_VERIFY(sim->Said("rx hello\\r"));
    // A reply would be on the line within a few milliseconds of the module hearing the
    // command; three more ticks would have read it.
    QVERIFY(PollTicksPassed(3));
    QCOMPARE(win->LBRec->RowCount(), 1u);
    QVERIFY(sim->LinesStartingWith("tx").isEmpty());
  }

  void closingTheWindowWhileOpenClosesThePort() {
    Start();
    On();
    win->close();
    win.reset();
    QTRY_VERIFY(sim->Said("port closed"));
  }

  void thePortLineDialogReachesAnOpenLineAtOnce() {
    Start();
    TFrmConfig config;
    On();
    config.CBStop->SetPosition(2);
    config.CBHWHS->SetPosition(1);
    ApplyConfig(config, *win->COMPort);
    QTRY_VERIFY(sim->Said("rate 9600 2 stop bits"));
    QTRY_VERIFY(sim->Said("handshake RTS/CTS on"));
    // Two stop bits are not the module's: it hears nothing now.
    Send(QStringLiteral("deaf"));
    QTRY_VERIFY(sim->Said("rx deaf\\r"));
    QVERIFY(PollTicksPassed(3));
    QCOMPARE(win->LBRec->RowCount(), 1u);
    QVERIFY(sim->LinesStartingWith("tx").isEmpty());
  }

  void theWizardsCommandReconfiguresTheModule() {
    Start();
    TFrmMaster wizard;
    On();
    wizard.EdtAddr->setText(QStringLiteral("5"));
    wizard.CBSpeed->SetPosition(wizard.CBSpeed->findText(QStringLiteral("19200 bps")));
    win->EdtSend->setText(ModuleCommandFrom(wizard));
    QCOMPARE(win->EdtSend->text(), QStringLiteral("%00050Z0700"));
    QTest::mouseClick(win->BtnSend, Qt::LeftButton);
    QTRY_COMPARE(win->LBRec->RowCount(), 2u);
    QCOMPARE(win->LBRec->Store().Row(1), std::string("OK\n"));

    // The module now runs at 19200: at 9600 the terminal gets no answer.
    Send(QStringLiteral("ping"));
    QTRY_VERIFY(sim->Said("rx ping\\r"));
    QVERIFY(PollTicksPassed(3));
    QCOMPARE(win->LBRec->RowCount(), 2u);
    QCOMPARE(sim->LinesStartingWith("tx").size(), 1);  // the OK alone

    // Switch the main window's rate, as step 10 of the procedure says.
    QTest::mouseClick(win->BtnPortOff, Qt::LeftButton);
    win->CBSpeed->SetPosition(br19200);
    win->CBSpeedChange();
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    QTRY_VERIFY(sim->Said("rate 19200 1 stop bit"));
    Send(QStringLiteral("ping"));
    QTRY_COMPARE(win->LBRec->RowCount(), 3u);
    QCOMPARE(win->LBRec->Store().Row(1), std::string("ping\n"));
  }

  void aPacketSizeStopsReplyRowsAndNoneBringsThemBack() {
    Start({"--stream", "2000"});
    TFrmSetUp setup;
    On();
    QTRY_VERIFY(win->LBRec->RowCount() > 3u);
    auto apply = [&](int packetSize) {
      setup.UDPS->SetPosition(packetSize);
      ApplySetUp(setup, *win->COMPort);
    };
    apply(10);
    const std::size_t rows = win->LBRec->RowCount();
    // The stream goes on; packets are read and dropped.
    QVERIFY(BytesReadOnward(400));
    QCOMPARE(win->LBRec->RowCount(), rows);
    apply(-1);
    QTRY_VERIFY(win->LBRec->RowCount() > rows + 2);
  }

  void anUnpluggedModuleLeavesTheTerminalResponsive() {
    Start({"--unplug-after", "600"});
    On();
    QTRY_VERIFY_WITH_TIMEOUT(sim->Said("unplugged"), 5000);
    QVERIFY(PollTicksPassed(4));  // ticks on a device that is gone
    QCOMPARE(win->LBRec->RowCount(), 1u);
    QTest::mouseClick(win->BtnPortOff, Qt::LeftButton);
    QVERIFY(!win->COMPort->IsPortOpen());
  }

  // The adapter is pulled out and plugged back while the module streams: the window says so
  // while it is out, and rows come again with nothing touched.
  void aModulePluggedBackStreamsAgainWithoutATouch() {
    Start({"--stream", "2000", "--unplug-after", "1500", "--replug-after", "1500"});
    const QString caption = win->windowTitle();
    On();
    QTRY_VERIFY(win->LBRec->RowCount() > 3u);
    QVERIFY(!SignShown());
    QVERIFY(win->BtnPortOn->toolTip().isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(sim->Said("unplugged"), 5000);
    QTRY_VERIFY(SignShown());
    QVERIFY(win->BtnPortOn->toolTip().contains(QStringLiteral("адаптер отключён")));
    QVERIFY(win->BtnPortOn->accessibleDescription().contains(QStringLiteral("адаптер отключён")));
    // Controls stay as they are: ON pressed, the port open, sending allowed.
    QVERIFY(win->BtnPortOn->isChecked());
    QVERIFY(win->COMPort->IsPortOpen());
    QVERIFY(win->BtnSend->isEnabled());
    const std::size_t rowsWhileOut = win->LBRec->RowCount();

    QTRY_VERIFY_WITH_TIMEOUT(!sim->LinesStartingWith("replugged").isEmpty(), 5000);
    // The new line is taken by the terminal without a click.
    QTRY_VERIFY_WITH_TIMEOUT(sim->Lines().count(QStringLiteral("port opened")) == 2, 3000);
    QTRY_VERIFY(!SignShown());
    QCOMPARE(win->windowTitle(), caption);
    QVERIFY(win->BtnPortOn->toolTip().isEmpty());
    QTRY_VERIFY(win->LBRec->RowCount() > rowsWhileOut + 3);

    // A command goes out and is answered on the new line.
    Send(QStringLiteral("$01M"));
    QTRY_VERIFY(sim->Said("rx $01M\\r"));
  }

  // OFF while the adapter is out closes everything and takes the sign away; ON fails with
  // the reason while it is out, and opens once it is back.
  void offAndOnWhileTheAdapterIsOut() {
    Start({"--unplug-after", "800", "--replug-after", "2500"});
    On();
    QTRY_VERIFY_WITH_TIMEOUT(SignShown(), 5000);
    QTest::mouseClick(win->BtnPortOff, Qt::LeftButton);
    QVERIFY(!win->COMPort->IsPortOpen());
    QVERIFY(!SignShown());
    QVERIFY(win->CBPortNum->isEnabled());
    QVERIFY(!win->BtnSend->isEnabled());

    // ON while the adapter is out: the box says the link leads to a device that is gone.
    QString details;
    SetErrorBoxHook([&details](QMessageBox& box) { details = box.informativeText(); });
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    SetErrorBoxHook(nullptr);
    QVERIFY(!win->COMPort->IsPortOpen());
    QVERIFY2(details.contains(QStringLiteral("/varmo-terminal/ports/COM1 points to /dev/pts/")),
             qPrintable(details));
    QVERIFY2(details.contains(QStringLiteral(", which does not exist")), qPrintable(details));

    QTRY_VERIFY_WITH_TIMEOUT(!sim->LinesStartingWith("replugged").isEmpty(), 5000);
    On();
    QVERIFY(!SignShown());
    Send(QStringLiteral("back"));
    QTRY_COMPARE(win->LBRec->RowCount(), 2u);
    QCOMPARE(win->LBRec->Store().Row(1), std::string("back\n"));
  }

  // COM 1 is linked straight to a pseudo-terminal whose far end goes away, and the next
  // terminal window to ask gets its number. The terminal never opens it: the sign stays and
  // says why, the stranger's settings and typing stay its own, and a link pointed anew is
  // taken at once.
  void aStrangersTerminalThatGetsTheOldNumberIsLeftAlone() {
    PtyPort line(1);
    MakeWindow();
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    QVERIFY(win->COMPort->IsPortOpen());
    const std::string name = line.DevicePath();
    line.UnplugAndFreeNumber();
    QTRY_VERIFY(SignShown());

    const StrangerTerminal stranger(name);
    if (!stranger.Got()) QSKIP("another program took the pseudo-terminal's number first");
    const termios before = stranger.Settings();
    stranger.Type("secret\n");
    const QString why =
        QStringLiteral("%1 may now be another program's line").arg(QString::fromStdString(name));
    QTRY_VERIFY_WITH_TIMEOUT(win->BtnPortOn->toolTip().contains(why), 3000);
    QVERIFY(win->BtnPortOn->accessibleDescription().contains(why));
    // Two more looks at the name, a second apart, change nothing.
    const comm::Handle handle = 1;  // the layer's first open
    const std::uint32_t looked = system->ReattachAttempts(handle);
    QTRY_VERIFY_WITH_TIMEOUT(system->ReattachAttempts(handle) >= looked + 2, 3000);
    QVERIFY(SignShown());
    QCOMPARE(system->DescriptorOf(handle), -1);
    QCOMPARE(stranger.Waiting(), 7);
    QCOMPARE(stranger.Settings().c_lflag, before.c_lflag);
    QCOMPARE(win->LBRec->RowCount(), 1u);

    line.Replug();
    QTRY_VERIFY_WITH_TIMEOUT(!SignShown(), 3000);
    QVERIFY(win->BtnPortOn->toolTip().isEmpty());
    line.Write("module\n");
    QTRY_COMPARE(win->LBRec->RowCount(), 2u);
    QCOMPARE(win->LBRec->Store().Row(1), std::string("module\n"));
  }

  // Each item of the port list says which device its COM number leads to now.
  void thePortListTellsWhichDeviceEachNumberIs() {
    Start();
    QVERIFY(win->CBPortNum->itemData(0, Qt::ToolTipRole).toString().isEmpty());
    win->CBPortNum->showPopup();
    const QString linked = win->CBPortNum->itemData(0, Qt::ToolTipRole).toString();
    QVERIFY2(linked.startsWith(QStringLiteral("/dev/pts/")), qPrintable(linked));
    QVERIFY2(linked.contains(QStringLiteral("(through the link ")), qPrintable(linked));
    QCOMPARE(win->CBPortNum->itemData(0, Qt::AccessibleDescriptionRole).toString(), linked);
    // Nothing is bound to COM 16 here (no machine has sixteen serial devices).
    QCOMPARE(win->CBPortNum->itemData(15, Qt::ToolTipRole).toString(), QStringLiteral("no device"));
    win->CBPortNum->hidePopup();
    // The items' text is as it was.
    for (int n = 1; n <= 16; ++n)
      QCOMPARE(win->CBPortNum->itemText(n - 1), QStringLiteral("COM %1").arg(n));
  }
};

QTEST_MAIN(TerminalEndToEndTest)
#include "TerminalEndToEndTest.moc"
