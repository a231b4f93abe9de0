// The port line dialog and the module configuration wizard, applied by the main window.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "ApplyDialogs.h"
#include "ComboList.h"
#include "MainWindowFixture.h"
#include "ModuleCommand.h"
#include "SpeedButton.h"
#include "UnConfig.h"
#include "UnMain.h"
#include "UnMaster.h"
#include "UnSetUp.h"
#include "UpDown.h"

namespace {

// Runs `inside` once the dialog is on screen, while the handler waits for its result.
// Whatever happens inside, the dialog is closed afterwards: a check that fails in there
// fails the test at once instead of leaving the modal loop waiting for ever.
void WhileShown(QDialog* dialog, std::function<void()> inside) {
  QTimer::singleShot(0, dialog, [dialog, inside] {
    // The checks run inside an immediately called lambda because QTRY_VERIFY returns from the
    // function it stands in when it fails. Here that is only this inner lambda, so the closing
    // steps below still run and the modal loop ends.
    [&] {
      QTRY_VERIFY(dialog->isVisible());
      // `inside` usually closes the dialog itself. If it does not, the steps below close it and
      // fail the test.
      inside();
    }();
    // Closed by `inside` (or by the wait timing out on a hidden dialog): there is nothing left to
    // end.
    if (!dialog->isVisible()) return;
    // reject() ends the dialog's exec loop, so the click handler that showed it returns.
    dialog->reject();
    // A check that already failed inside is the cause worth reporting, so this second failure is
    // added only when none came first.
    if (!QTest::currentTestFailed()) {
      QTest::qFail("the dialog was still open when the test was done with it", __FILE__, __LINE__);
    }
  });
}

// The ways of closing a dialog other than OK.
enum class Close { kCancelButton, kEscape, kCloseBox };

// Each way must end in a reject: the Cancel button's click, QDialog's Escape handling and its
// close event all reject.
void CloseWithout(QDialog* dialog, QPushButton* cancel, Close how) {
  switch (how) {
    case Close::kCancelButton:
      cancel->click();
      break;
    case Close::kEscape:
      QTest::keyClick(dialog, Qt::Key_Escape);
      break;
    case Close::kCloseBox:
      dialog->close();
      break;
  }
}

}  // namespace

// Registers Close with the meta-type system so it can be a QTest data column and be read back by
// QFETCH.
Q_DECLARE_METATYPE(Close)

class DialogsTest : public MainWindowFixture {
  Q_OBJECT

  std::unique_ptr<TFrmConfig> config;
  // The three dialogs are owned here and made anew for each test, so a choice left in one test
  // never reaches the next.
  std::unique_ptr<TFrmMaster> master;
  std::unique_ptr<TFrmSetUp> setup;

  // Opens the port through its button, then empties the recorded API calls and line states, so
  // later counts see only what follows the opening.
  void Open() {
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    QVERIFY(win->COMPort->IsPortOpen());
    api->Calls.clear();
    api->States.clear();
  }
  // Lets `choose` set the dialog's controls, presses its OK button (which settles what is
  // being edited) and applies the dialog as the click handler does after OK.
  void PressOk(TFixedDialog* dialog, QPushButton* ok, const std::function<void()>& choose) {
    // Controls are set before OK so that the OK handler settles edits still in progress, as a real
    // press would.
    choose();
    ok->click();
    QCOMPARE(dialog->result(), TFixedDialog::kOk);
  }
  // The default empty choice presses OK on the dialog as it stands.
  void ConfigOk(const std::function<void()>& choose = [] {}) {
    PressOk(config.get(), config->BitBtn1, choose);
    ApplyConfig(*config, *win->COMPort);
  }
  void SetUpOk(const std::function<void()>& choose = [] {}) {
    PressOk(setup.get(), setup->BtnOk, choose);
    ApplySetUp(*setup, *win->COMPort);
  }
  // The eight settings the dialog writes, as the driver holds them.
  std::vector<long> DriverSettings() const {
    // The values are widened to long so that eight settings of different types compare as one
    // vector.
    const TSerialPortDriver& d = *win->COMPort;
    return {d.ComPortInBufSize(), d.ComPortOutBufSize(),   d.ComPortSwHandshaking(),
            d.OutputTimeout(),    d.ComPortPollingDelay(), d.PacketSize(),
            d.PacketTimeout(),    d.PacketMode()};
  }
  // The wizard's OK writes the command it builds into the command line.
  void MasterOk(const std::function<void()>& choose = [] {}) {
    // The wizard changes no port setting. Its only effect is the text put into the command line.
    PressOk(master.get(), master->BtnOk, choose);
    win->EdtSend->setText(ModuleCommandFrom(*master));
  }

  // A dialog as its Cancel, Esc and close box are checked: shown by the main window's click
  // handler, a choice made in it, and that choice still there for the next showing (and,
  // where OK applies the dialog, applied by a later OK).
  struct Closable {
    // The dialog to be shown, and the button that cancels it.
    QDialog* Dialog;
    QPushButton* Cancel;
    // Runs the main window's click handler, which shows the dialog and waits for it to close.
    std::function<void()> ShowByClick;
    std::function<void()> Choose;
    std::function<void()> CheckChoiceKept;
  };
  // Any name other than "port line" or "buffers" gives the wizard.
  Closable ClosableDialog(const QString& name) {
    if (name == QLatin1String("port line")) {
      return {config.get(), config->BitBtn2, [this] { win->BtnSWCfgClick(); },
              [this] {
                // Data-bit position 2 is "7 bit": positions 0 to 3 run from 5 to 8 bits.
                config->CBBataBits->SetPosition(2);
                config->CheckBox1->setChecked(false);
              },
              [this] {
                QCOMPARE(config->CBBataBits->currentText(), QStringLiteral("7 bit"));
                // A later OK must still apply the choice the cancelled showing made.
                ConfigOk();
                QCOMPARE(win->COMPort->ComPortDataBits(), db7BITS);
                QVERIFY(!win->COMPort->EnableDTROnOpen());
              }};
    }
    if (name == QLatin1String("buffers")) {
      return {setup.get(), setup->BtnCancel, [this] { win->BtnHWCfgClick(); },
              [this] {
                // Packet size 10, shown as "10" in EdtPS, and packet mode position 1, "Pass".
                setup->UDPS->SetPosition(10);
                setup->CBPM->SetPosition(1);
              },
              [this] {
                QCOMPARE(setup->EdtPS->text(), QStringLiteral("10"));
                QCOMPARE(setup->CBPM->currentText(), QStringLiteral("Pass"));
                SetUpOk();
                QCOMPARE(int(win->COMPort->PacketSize()), 10);
                QCOMPARE(win->COMPort->PacketMode(), pmPass);
              }};
    }
    return {master.get(), master->BtnCancel, [this] { win->BtnMasterClick(); },
            [this] {
              master->EdtAddr->setText(QStringLiteral("5"));
              master->UpDown->Position();
            },
            [this] {
              QCOMPARE(master->EdtAddr->text(), QStringLiteral("5"));
              MasterOk();
              // Address 5 gives "05" in the command; the rate "06" and checksum "00" stay at their
              // defaults.
              QCOMPARE(win->EdtSend->text(), QStringLiteral("%00050Z0600"));
            }};
  }

 private slots:
  // The dialogs are published through the globals the main window's handlers use to reach them.
  void init() {
    QVERIFY(MakeMainWindow(Show::kShown));
    config = std::make_unique<TFrmConfig>();
    master = std::make_unique<TFrmMaster>();
    setup = std::make_unique<TFrmSetUp>();
    FrmSetUp = setup.get();
    FrmConfig = config.get();
    FrmMaster = master.get();
  }
  // The globals are cleared before the dialogs are destroyed, so no global is left pointing at a
  // freed dialog. The main window goes last.
  void cleanup() {
    FrmConfig = nullptr;
    FrmMaster = nullptr;
    FrmSetUp = nullptr;
    setup.reset();
    master.reset();
    config.reset();
    DestroyMainWindow();
  }

  // --- the port line dialog ---

  void configLooksAsLaidOut() {
    // Title, size, default items, pixel geometry and the blue Label4 are checked as the form lays
    // them out.
    QCOMPARE(config->windowTitle(), QStringLiteral("Hardware Config"));
    QCOMPARE(config->size(), QSize(205, 178));
    QCOMPARE(config->CBBataBits->currentText(), QStringLiteral("8 bit"));
    QCOMPARE(config->CBHWHS->currentText(), QStringLiteral("NONE"));
    QCOMPARE(config->CBParity->currentText(), QStringLiteral("NONE"));
    QCOMPARE(config->CBStop->currentText(), QStringLiteral("1 BIT"));
    QCOMPARE(config->CBBataBits->geometry(), QRect(100, 7, 97, 21));
    QCOMPARE(config->CBStop->geometry(), QRect(100, 88, 97, 21));
    QCOMPARE(config->CheckBox1->geometry(), QRect(44, 117, 97, 17));
    QCOMPARE(config->BitBtn1->geometry(), QRect(5, 148, 85, 25));
    QCOMPARE(config->BitBtn2->geometry(), QRect(114, 148, 85, 25));
    QCOMPARE(config->Label4->palette().color(config->Label4->foregroundRole()), QColor(0, 0, 255));
    // As the default button, OK is what Enter presses.
    QVERIFY(config->BitBtn1->isDefault());
    QVERIFY(config->CheckBox1->isChecked());
  }

  // The port is open, so OK writes the line state at once.
  void okOnTheUntouchedDialogWritesTheDefaultsFourTimesWhileOpen() {
    Open();
    // Input waiting before OK must be gone afterwards.
    api->Arrive("pending");
    ConfigOk();
    QCOMPARE(api->Count("SetCommState"), 4);
    // Every purge that OK makes passes the same flags as its second argument.
    for (const auto& purge : api->CallsNamed("PurgeComm")) QCOMPARE(purge.Args.at(1), 0x0F);
    QVERIFY(api->Input.empty());
    const comm::DCB& last = api->States.back();
    QCOMPARE(last.ByteSize, 8);
    QCOMPARE(last.Parity, 0);
    QCOMPARE(last.StopBits, 0);
    // With the DTR box left checked, the flags are 0x0011. The DTR test below shows 0x0001 once it
    // is cleared.
    QCOMPARE(last.Flags, 0x0011u);
  }

  // Each list position maps to its enumerator with no gaps: stop 1 is 1.5 bits, handshake 1 is
  // RTS/CTS, parity 4 is space and data bits 0 is 5 bits.
  void positionsMapWithoutGaps() {
    ConfigOk([this] {
      config->CBStop->SetPosition(1);
      config->CBHWHS->SetPosition(1);
      config->CBParity->SetPosition(4);
      config->CBBataBits->SetPosition(0);
    });
    QCOMPARE(win->COMPort->ComPortStopBits(), sb1HALFBITS);
    QCOMPARE(win->COMPort->ComPortHwHandshaking(), hhRTSCTS);
    QCOMPARE(win->COMPort->ComPortParity(), ptSPACE);
    QCOMPARE(win->COMPort->ComPortDataBits(), db5BITS);
  }

  void aClosedPortTakesTheChoiceAtTheNextOpenAnOpenOneAtOnce() {
    // With the port closed, OK stores the choice in the driver and writes no line state.
    ConfigOk([this] { config->CBBataBits->SetPosition(2); });
    QCOMPARE(api->Count("SetCommState"), 0);
    // Open() clears the records, so the port is closed and opened again to see the state written
    // on opening, which carries 7 data bits.
    Open();  // (forgets the calls) -- the line was set up on opening:
    QTest::mouseClick(win->BtnPortOff, Qt::LeftButton);
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    QCOMPARE(api->States.back().ByteSize, 7);

    api->States.clear();
    // With the port open, parity position 2 reaches the line at once as DCB Parity 2.
    ConfigOk([this] { config->CBParity->SetPosition(2); });
    QCOMPARE(api->States.back().Parity, 2);
  }

  void typedTextThatMatchesNoItemKeepsTheLastItem() {
    ConfigOk([this] {
      QLineEdit* edit = config->CBParity->lineEdit();
      edit->setFocus();
      edit->selectAll();
      // The editable list completes "ev" to EVEN. The text typed next matches no item, so EVEN
      // stays current.
      QTest::keyClicks(edit, QStringLiteral("ev"));  // completes to EVEN
      edit->selectAll();
      QTest::keyClicks(edit, QStringLiteral("xyz"));
    });
    QCOMPARE(win->COMPort->ComPortParity(), ptEVEN);
    QCOMPARE(config->CBParity->currentText(), QStringLiteral("EVEN"));
  }

  void dtrOnOpenReachesTheDriver() {
    Open();
    ConfigOk([this] { config->CheckBox1->setChecked(false); });
    QVERIFY(!win->COMPort->EnableDTROnOpen());
    // The first state written after OK already has DTR off, so the driver takes the box's value
    // before its first write.
    QCOMPARE(api->States.front().Flags, 0x0001u);  // taken by the very first application
  }

  // --- the buffer and packet dialog ---

  void setUpLooksAsLaidOut() {
    QCOMPARE(setup->windowTitle(), QStringLiteral("Software Configuration"));
    QCOMPARE(setup->size(), QSize(205, 271));
    // Numbers are shown in the system locale, so 2048 and 4000 may carry a group separator. The
    // packet size -1 is compared as plain text.
    QCOMPARE(setup->EdtIBS->text(), QLocale::system().toString(2048));
    QCOMPARE(setup->EdtOT->text(), QLocale::system().toString(4000));
    QCOMPARE(setup->EdtPS->text(), QStringLiteral("-1"));
    QCOMPARE(setup->CBSHS->currentText(), QStringLiteral("NONE"));
    QCOMPARE(setup->CBPM->currentText(), QStringLiteral("Discard"));
    QCOMPARE(setup->EdtIBS->geometry(), QRect(119, 7, 65, 21));
    QCOMPARE(setup->UDIBS->geometry(), QRect(184, 7, 15, 21));
    QCOMPARE(setup->CBSHS->geometry(), QRect(120, 66, 79, 21));
    QCOMPARE(setup->BtnCancel->geometry(), QRect(114, 241, 85, 25));
    // The spinners take no focus, so Tab passes only through edits, lists and buttons.
    QCOMPARE(setup->UDIBS->focusPolicy(), Qt::NoFocus);
  }

  void tabRunsThroughTheEditsAndListsInOrder() {
    setup->show();
    setup->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(setup.get()));
    setup->EdtPD->setFocus();
    QList<QWidget*> order;
    // Eleven steps over ten stops: the last wraps round to the first.
    for (int i = 0; i < 11; ++i) {
      QWidget* w = QApplication::focusWidget();
      // An editable list gives its focus to an inner line edit, so the list itself, its parent, is
      // recorded.
      if (w != nullptr && qobject_cast<TComboList*>(w->parentWidget())) w = w->parentWidget();
      order << w;
      // The key goes to the focus widget itself, so Tab moves focus as it does when the user
      // presses it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QList<QWidget*>{setup->EdtPD, setup->CBSHS, setup->EdtOT, setup->EdtPS,
                                     setup->EdtPT, setup->EdtOBS, setup->EdtIBS, setup->BtnOk,
                                     setup->BtnCancel, setup->CBPM, setup->EdtPD}));
    setup->hide();
  }

  void okOnTheUntouchedDialogLeavesAClosedDriverAsAtStart() {
    // With the port closed and nothing changed, OK must leave every setting as it was.
    const std::vector<long> before = DriverSettings();
    SetUpOk();
    QCOMPARE(DriverSettings(), before);
    QCOMPARE(win->COMPort->ReceiveBufferSize(), 2048u);
    QCOMPARE(api->Count("SetCommState"), 0);
  }

  void withThePortOpenOkEmptiesBothQueuesAndRefusesBufferSizes() {
    Open();
    api->Arrive("waiting");
    // Bytes are made to wait in both directions, so the test can see that OK empties both queues.
    api->OutQueue = 7;
    SetUpOk([this] { setup->UDIBS->SetPosition(4096); });
    // One state write, and the input buffer stays at 2048: an open port refuses the 4096 chosen.
    QCOMPARE(api->Count("SetCommState"), 1);
    QVERIFY(api->Input.empty());
    QCOMPARE(api->OutQueue, 0u);
    QCOMPARE(win->COMPort->ComPortInBufSize(), 2048);
    QTest::mouseClick(win->BtnPortOff, Qt::LeftButton);
    // The dialog still holds 4096, so OK with the port closed applies it, and the receive buffer
    // grows with it.
    SetUpOk();
    QCOMPARE(win->COMPort->ComPortInBufSize(), 4096);
    QCOMPARE(win->COMPort->ReceiveBufferSize(), 4096u);
  }

  void theDriversRulesApplyToWhatIsEntered_data() {
    QTest::addColumn<int>("inBuf");
    QTest::addColumn<int>("packetSize");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("inBufAfter");
    QTest::addColumn<int>("packetSizeAfter");
    QTest::addColumn<int>("timeoutAfter");
    // A packet of 3000 above a buffer of 2048 raises the buffer to 6000.
    QTest::newRow("packet above buffer") << 2048 << 3000 << 50 << -1 << 6000 << 3000 << -1;
    // Packet size 0 is stored as -1, and so is time-out 0.
    QTest::newRow("packet size 0") << 2048 << 0 << 50 << 0 << 2048 << -1 << -1;
    // These rows give time-out 30 with delay 50 as 300, time-out 50 with delay 50 as 50, and
    // time-out 100 with delay 200 as 450.
    QTest::newRow("delay 50, time-out 30") << 2048 << -1 << 50 << 30 << 2048 << -1 << 300;
    QTest::newRow("delay 50, time-out 50") << 2048 << -1 << 50 << 50 << 2048 << -1 << 50;
    QTest::newRow("delay 200, time-out 100") << 2048 << -1 << 200 << 100 << 2048 << -1 << 450;
  }
  void theDriversRulesApplyToWhatIsEntered() {
    QFETCH(int, inBuf);
    QFETCH(int, packetSize);
    QFETCH(int, delay);
    QFETCH(int, timeout);
    QFETCH(int, inBufAfter);
    QFETCH(int, packetSizeAfter);
    QFETCH(int, timeoutAfter);
    auto choose = [&] {
      setup->UDIBS->SetPosition(inBuf);
      setup->UDPS->SetPosition(packetSize);
      setup->UDPD->SetPosition(delay);
      setup->UDPT->SetPosition(timeout);
    };
    // The second showing starts from what the first left in the dialog, and OK must give the same
    // result.
    for (int showing = 0; showing < 2; ++showing) {  // a second OK gives the same
      SetUpOk(choose);
      QCOMPARE(int(win->COMPort->ComPortInBufSize()), inBufAfter);
      QCOMPARE(int(win->COMPort->PacketSize()), packetSizeAfter);
      QCOMPARE(win->COMPort->PacketTimeout(), timeoutAfter);
      // The dialog keeps what was entered even where the driver changed it: in the first row it
      // shows 2048 while the driver holds 6000.
      QCOMPARE(setup->EdtIBS->text(), QLocale::system().toString(inBuf));
    }
  }

  void textThatIsNoNumberInRangeKeepsTheLastValue_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("abc") << "abc";
    // 40000 is above the spinner's maximum of 32767, and 0 is below its minimum of 1.
    QTest::newRow("40000") << "40000";
    QTest::newRow("0") << "0";
    QTest::newRow("empty") << "";
  }
  void textThatIsNoNumberInRangeKeepsTheLastValue() {
    QFETCH(QString, typed);
    SetUpOk([&] { setup->EdtIBS->setText(typed); });
    QCOMPARE(win->COMPort->ComPortInBufSize(), 2048);
    // The edit is set back to the last accepted value, written in the locale's format.
    QCOMPARE(setup->EdtIBS->text(), QLocale::system().toString(2048));
  }

  void digitsGroupedByTheThousandsSeparatorAreANumber() {
    SetUpOk([&] {
      // The locale groups 3000 with its separator, and "1500" has none; both must read as numbers.
      setup->EdtIBS->setText(QLocale::system().toString(3000));
      setup->EdtOT->setText(QStringLiteral("1500"));
    });
    QCOMPARE(win->COMPort->ComPortInBufSize(), 3000);
    QCOMPARE(win->COMPort->OutputTimeout(), 1500);
  }

  void xonXoffAndPassReachTheDriver() {
    SetUpOk([this] {
      setup->CBSHS->SetPosition(1);
      setup->CBPM->SetPosition(1);
    });
    QCOMPARE(win->COMPort->ComPortSwHandshaking(), shXONXOFF);
    QCOMPARE(win->COMPort->PacketMode(), pmPass);
  }

  // --- the wizard ---

  void wizardLooksAsLaidOut() {
    QCOMPARE(master->windowTitle(), QStringLiteral("Конфигурация модуля"));
    QCOMPARE(master->size(), QSize(360, 292));
    // The memo shows the instruction list line for line, with its sixteen entries.
    QCOMPARE(master->Memo1->toPlainText().split('\n'), TFrmMaster::Instructions());
    QCOMPARE(TFrmMaster::Instructions().size(), 16);
    QCOMPARE(TFrmMaster::Instructions().at(0).back(), QChar(' '));
    QCOMPARE(TFrmMaster::Instructions().at(4),
             QStringLiteral("2.   Подключить линию клемника \"INIT\" к линии \"GND RS232\"."));
    QCOMPARE(TFrmMaster::Instructions().at(14), QStringLiteral("10. В программе терминала "
                                                               "переключить скорость "));
    QVERIFY(master->Memo1->isReadOnly());
    QCOMPARE(master->EdtAddr->text(), QStringLiteral("1"));
    QCOMPARE(master->CBSpeed->count(), 11);
    // "9600 bps" is position 6 of the eleven rates, which gives "06" in the commands below.
    QCOMPARE(master->CBSpeed->currentText(), QStringLiteral("9600 bps"));
    QCOMPARE(master->CBCtrlSum->currentText(), QStringLiteral("Выключить"));
    QCOMPARE(master->EdtAddr->geometry(), QRect(217, 160, 57, 21));
    QCOMPARE(master->UpDown->geometry(), QRect(274, 160, 15, 21));
    QCOMPARE(master->BtnOk->geometry(), QRect(27, 259, 103, 25));
  }

  void theCommandIsBuiltFromTheChoices_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("checksum");
    QTest::addColumn<QString>("command");
    // An empty address, and rate or checksum -1, leave that control untouched. "<empty>" means the
    // edit is cleared.
    QTest::newRow("untouched") << "" << -1 << -1 << "%00010Z0600";
    // Address 26 gives "1A" at offset 3, rate position 10 gives "0A" at offset 7, and checksum on
    // gives "40" at offset 9.
    QTest::newRow("26, 115200, on") << "26" << 10 << 1 << "%001A0Z0A40";
    QTest::newRow("255, 19200, off") << "255" << 7 << 0 << "%00FF0Z0700";
    QTest::newRow("10 gives 0A") << "10" << 0 << 0 << "%000A0Z0000";
    // Text that is no address in 1 to 255 keeps the last one, 1, which gives "01".
    QTest::newRow("abc keeps 1") << "abc" << 6 << 0 << "%00010Z0600";
    QTest::newRow("empty keeps 1") << "<empty>" << 6 << 0 << "%00010Z0600";
    QTest::newRow("300 keeps 1") << "300" << 6 << 0 << "%00010Z0600";
    QTest::newRow("0 keeps 1") << "0" << 6 << 0 << "%00010Z0600";
  }
  void theCommandIsBuiltFromTheChoices() {
    QFETCH(QString, address);
    QFETCH(int, rate);
    QFETCH(int, checksum);
    QFETCH(QString, command);
    // OK must replace what the command line already held.
    win->EdtSend->setText(QStringLiteral("previous text"));
    MasterOk([&] {
      if (!address.isEmpty()) master->EdtAddr->setText(address == "<empty>" ? "" : address);
      if (rate >= 0) master->CBSpeed->SetPosition(rate);
      if (checksum >= 0) master->CBCtrlSum->SetPosition(checksum);
    });
    QCOMPARE(win->EdtSend->text(), command);
    // The command is only written into the line; nothing is sent.
    QCOMPARE(api->Count("WriteFile"), 0);
    // The rate chosen in the wizard does not change the port's own speed.
    QCOMPARE(win->COMPort->ComPortSpeed(), br9600);
  }

  void rateCodesFollowTheWizardsOwnList() {
    // "19200 bps" is the eighth item here and the ninth in the main window's list.
    MasterOk([this] {
      const int at = master->CBSpeed->findText(QStringLiteral("19200 bps"));
      master->CBSpeed->SetPosition(at);
    });
    // Offset 7 holds the rate code, "07": the item's index in the wizard's own list.
    QCOMPARE(win->EdtSend->text().mid(7, 2), QStringLiteral("07"));
  }

  // --- every dialog ---

  void cancelEscapeAndTheCloseBoxWriteNothingAndKeepTheChoice_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<Close>("how");
    const std::pair<Close, const char*> ways[] = {
        {Close::kCancelButton, "Cancel"}, {Close::kEscape, "Esc"}, {Close::kCloseBox, "close box"}};
    // Nine rows: each dialog closed each way, named like "port line, Esc".
    for (const char* dialog : {"port line", "buffers", "wizard"}) {
      for (const auto& [how, name] : ways) {
        QTest::addRow("%s, %s", dialog, name) << QString::fromLatin1(dialog) << how;
      }
    }
  }
  void cancelEscapeAndTheCloseBoxWriteNothingAndKeepTheChoice() {
    QFETCH(QString, dialog);
    QFETCH(Close, how);
    // Looked up before Open(), so that Open()'s clearing of the records comes after nothing but
    // the opening.
    const Closable closable = ClosableDialog(dialog);
    Open();
    win->EdtSend->setText(QStringLiteral("mine"));
    const std::vector<long> before = DriverSettings();
    // This must be scheduled before the click, because the handler shows the dialog modally and
    // returns only once it is closed.
    WhileShown(closable.Dialog, [&closable, how] {
      closable.Choose();
      CloseWithout(closable.Dialog, closable.Cancel, how);
    });
    closable.ShowByClick();
    QCOMPARE(api->Count("SetCommState"), 0);
    QCOMPARE(api->Count("WriteFile"), 0);
    QCOMPARE(DriverSettings(), before);
    // These are the port line defaults: 8 data bits and DTR on opening. A cancelled port line
    // dialog must not change them.
    QCOMPARE(win->COMPort->ComPortDataBits(), db8BITS);
    QVERIFY(win->COMPort->EnableDTROnOpen());
    QCOMPARE(win->EdtSend->text(), QStringLiteral("mine"));
    // Comes last: it presses OK, which writes what the checks above had to find unwritten.
    closable.CheckChoiceKept();
  }

  // Each spinner, by its arrows and by the Up and Down keys in its edit.
  void eachSpinnerStopsAtItsLimits_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("spinner");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    const auto spinner = [](const char* name, const char* dialog, const char* spin,
                            const char* edit, int minimum, int maximum) {
      QTest::newRow(name) << QString::fromLatin1(dialog) << QString::fromLatin1(spin)
                          << QString::fromLatin1(edit) << minimum << maximum;
    };
    // Each spinner is named with its edit and its range; these names are looked up as object
    // names.
    spinner("input buffer", "buffers", "UDIBS", "EdtIBS", 1, 32767);
    spinner("output buffer", "buffers", "UDOBS", "EdtOBS", 1, 32767);
    spinner("output timeout", "buffers", "UDOT", "EdtOT", 0, 32767);
    spinner("polling delay", "buffers", "UDPD", "EdtPD", 0, 1000);
    spinner("packet size", "buffers", "UDPS", "EdtPS", -1, 32767);
    spinner("packet timeout", "buffers", "UDPT", "EdtPT", -1, 32767);
    // The module address runs from 1 to 255, matching the addresses the wizard accepts.
    spinner("module address", "wizard", "UpDown", "EdtAddr", 1, 255);
  }
  void eachSpinnerStopsAtItsLimits() {
    QFETCH(QString, dialog);
    QFETCH(QString, spinner);
    QFETCH(QString, edit);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QDialog* in = dialog == QLatin1String("wizard") ? static_cast<QDialog*>(master.get())
                                                    : static_cast<QDialog*>(setup.get());
    // findChild matches object names, so a renamed widget fails the null check below.
    auto* spin = in->findChild<TUpDown*>(spinner);
    auto* field = in->findChild<QLineEdit*>(edit);
    QVERIFY(spin != nullptr && field != nullptr);
    const auto shown = [](int value) { return QLocale::system().toString(value); };

    spin->SetPosition(maximum);
    // At the maximum, the up arrow leaves the position where it is.
    spin->UpButton()->click();
    QCOMPARE(spin->Position(), maximum);
    // The Up key in the edit is held at the maximum in the same way, and the text shows that
    // maximum.
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), shown(maximum));
    QCOMPARE(spin->Position(), maximum);

    spin->SetPosition(minimum);
    spin->DownButton()->click();
    QCOMPARE(spin->Position(), minimum);
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(spin->Position(), minimum);
    // One step up from the minimum shows minimum + 1, written in the locale's format: for the
    // packet size, -1 becomes 0.
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), shown(minimum + 1));
    QCOMPARE(spin->Position(), minimum + 1);
  }
};

// Builds the application and runs each private slot, with init() before it and cleanup() after it.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
