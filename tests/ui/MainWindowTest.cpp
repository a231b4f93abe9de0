// The main window on a fake device: its start state, the switch, sending, receiving, the
// lists' typed text and the error box.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QtTest>
#include <memory>

#include "ComboList.h"
#include "ErrorBox.h"
#include "FakeCommApi.h"
#include "MainWindowFixture.h"
#include "SpeedButton.h"
#include "UnMain.h"
#include "lines/LineListBox.h"

namespace {

// One error box as the hook saw it, copied field by field when it appeared. The button pointers
// are only compared with each other, never dereferenced.
struct Box {
  QString title, text, informative;
  QMessageBox::Icon icon;
  QList<QAbstractButton*> buttons;
  QAbstractButton* escape;
  QPushButton* defaultButton;
};

// Everything the fake has recorded as written to the port, joined into one byte string so a test
// can compare a whole transmission such as "$01M \r$01M \r".
std::string Sent(const FakeCommApi& api) { return {api.Output.begin(), api.Output.end()}; }

// Types text key by key, as a keyboard layout would (QTest's key clicks know ASCII only).
void Type(QWidget* widget, const QString& text) {
  // Each character goes as its own press and release with Key_unknown and the character as the
  // event text, so characters with no Qt key code reach the widget, such as the Cyrillic and euro
  // text in theCommandLineCarriesOnlyTheCodePage.
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

}  // namespace

// The window and the fake device come from the fixture: init builds a fresh window for every test
// and cleanup destroys it, so an open port or typed text never carries over. boxes holds every
// error box raised during the current test.
class MainWindowTest : public MainWindowFixture {
  Q_OBJECT

  std::vector<Box> boxes;

  // A real mouse click, not click(), so each button's focus policy takes effect; the speed-button
  // test relies on this to see that a click leaves focus where it was.
  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // The control that a focused widget belongs to (a list's edit field belongs to the list).
  static QWidget* Owner(QWidget* w) {
    // qobject_cast yields null for a null parent or one that is not a TComboList, so any other
    // widget maps to itself and a null focus stays null.
    if (w != nullptr && qobject_cast<TComboList*>(w->parentWidget())) return w->parentWidget();
    return w;
  }

  // A block arriving at the device and the next poll tick.
  void Receive(const std::string& bytes) {
    // The tick comes straight after the arrival, so each call is read as one block: two calls give
    // two rows, as whatArrivesAfterTheReadIsDiscardedAndTheLaterPartGoesAbove shows.
    api->Arrive(bytes);
    api->Tick();
  }

 private slots:
  void init() {
    // Cleared first, so counts such as boxes.size() == 1 cover only the current test.
    boxes.clear();
    // Installed before the window is made, so a box raised while it is built is recorded too.
    SetErrorBoxHook([this](QMessageBox& box) {
      boxes.push_back({box.windowTitle(), box.text(), box.informativeText(), box.icon(),
                       box.buttons(), box.escapeButton(), box.defaultButton()});
    });
    QVERIFY(MakeMainWindow());
  }
  void cleanup() {
    // The window goes before the hook is removed, so a box raised while closing still lands in
    // boxes.
    DestroyMainWindow();
    SetErrorBoxHook(nullptr);
  }

  void startsClosedWithItsLayout() {
    QCOMPARE(win->windowTitle(), QStringLiteral("Терминальная программа для модулей Varmo"));
    QCOMPARE(win->size(), QSize(684, 577));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(win->minimumSize(), win->maximumSize());
    QVERIFY(!(win->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(win->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!win->BtnSend->isEnabled());
    QVERIFY(win->CBPortNum->isEnabled());
    QVERIFY(win->CBSpeed->isEnabled());
    QVERIFY(win->BtnPortOff->isChecked());
    QVERIFY(!win->BtnPortOn->isChecked());
    QCOMPARE(win->CBPortNum->currentText(), QStringLiteral("COM 1"));
    QCOMPARE(win->CBSpeed->currentText(), QStringLiteral("9600 bps"));
    QCOMPARE(win->COMPort->ComPort(), pnCOM1);
    QCOMPARE(win->COMPort->ComPortSpeed(), br9600);
    QVERIFY(!win->COMPort->IsPortOpen());
    QVERIFY(!win->COMPort->OnReceivePacket());
    QCOMPARE(win->LBSend->RowDisplayText(0), QStringLiteral("ЗАПРОС:"));
    QCOMPARE(win->LBRec->RowDisplayText(0), QStringLiteral("ОТВЕТ:"));
    // The focus actually sits on the port list's edit field; Owner maps it to the list.
    QCOMPARE(Owner(QApplication::focusWidget()), win->CBPortNum);
    // Nothing is opened at start-up: the fake counts no CreateFileA call for COM1.
    QCOMPARE(api->Count("CreateFileA:COM1"), 0);
  }

  void theListsHoldTheirEntries() {
    QStringList ports, rates;
    for (int i = 0; i < win->CBPortNum->count(); ++i) ports << win->CBPortNum->itemText(i);
    for (int i = 0; i < win->CBSpeed->count(); ++i) rates << win->CBSpeed->itemText(i);
    QCOMPARE(ports.size(), 16);
    QCOMPARE(ports.first(), QStringLiteral("COM 1"));
    QCOMPARE(ports.last(), QStringLiteral("COM 16"));
    // Thirteen rates, and only the first carries no " bps" suffix; the whole list is compared
    // exactly.
    QCOMPARE(rates, (QStringList{"110", "300 bps", "600 bps", "1200 bps", "2400 bps", "4800 bps",
                                 "9600 bps", "14400 bps", "19200 bps", "38400 bps", "56000 bps",
                                 "57600 bps", "115200 bps"}));
  }

  void everyControlSitsAtItsPlace_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("bold");
    QTest::newRow("PnlMenu") << "PnlMenu" << QRect(0, 0, 684, 88) << false;
    QTest::newRow("Shape3") << "Shape3" << QRect(1, 1, 682, 45) << false;
    QTest::newRow("BtnHWCfg") << "BtnHWCfg" << QRect(10, 10, 137, 26) << true;
    QTest::newRow("BtnSWCfg") << "BtnSWCfg" << QRect(151, 10, 148, 26) << true;
    QTest::newRow("Label2") << "Label2" << QRect(320, 16, 54, 13) << true;
    QTest::newRow("CBPortNum") << "CBPortNum" << QRect(377, 13, 72, 21) << true;
    QTest::newRow("Label3") << "Label3" << QRect(462, 16, 37, 13) << true;
    QTest::newRow("CBSpeed") << "CBSpeed" << QRect(505, 14, 92, 21) << true;
    QTest::newRow("BtnPortOn") << "BtnPortOn" << QRect(607, 8, 34, 31) << true;
    QTest::newRow("BtnPortOff") << "BtnPortOff" << QRect(641, 8, 34, 31) << true;
    QTest::newRow("Shape4") << "Shape4" << QRect(0, 49, 507, 36) << false;
    QTest::newRow("EdtSend") << "EdtSend" << QRect(8, 57, 433, 21) << false;
    QTest::newRow("BtnSend") << "BtnSend" << QRect(450, 54, 51, 26) << false;
    QTest::newRow("Shape5") << "Shape5" << QRect(510, 49, 173, 36) << false;
    QTest::newRow("BtnMaster") << "BtnMaster" << QRect(516, 55, 161, 25) << true;
    QTest::newRow("LBSend") << "LBSend" << QRect(0, 88, 684, 222) << true;
    QTest::newRow("LBRec") << "LBRec" << QRect(0, 314, 684, 263) << true;
  }
  void everyControlSitsAtItsPlace() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, bold);
    auto* widget = win->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    // mapTo turns the widget's origin into window coordinates, so a control inside a panel is
    // checked by where it shows in the window rather than by its place in its parent.
    const QRect inWindow(widget->mapTo(win.get(), QPoint(0, 0)), widget->size());
    QCOMPARE(inWindow, geometry);
    QCOMPARE(widget->font().bold(), bold);
    // Every control, bold or not, uses an 11-pixel font.
    QCOMPARE(widget->font().pixelSize(), 11);
  }

  void labelsAreGreen() {
    for (QLabel* label : {win->Label2, win->Label3}) {
      QCOMPARE(label->palette().color(label->foregroundRole()), QColor(0, 128, 0));
    }
  }

  // Tab runs as the eye reads the window, through every control that is enabled; Shift+Tab
  // runs back. S joins once the port is open.
  void tabReachesEveryControlInReadingOrder_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("forward");
    QTest::newRow("closed, Tab") << false << true;
    QTest::newRow("open, Tab") << true << true;
    QTest::newRow("open, Shift+Tab") << true << false;
  }
  void tabReachesEveryControlInReadingOrder() {
    QFETCH(bool, open);
    QFETCH(bool, forward);
    if (open) Click(win->BtnPortOn);
    // Opening the port disables the port list, as onThenOff checks, so it is enabled again here
    // only to give both walks the same start.
    win->CBPortNum->setEnabled(true);  // where the walk starts, also while the port is open
    QList<QWidget*> expected;
    for (QWidget* w : std::initializer_list<QWidget*>{
             win->CBPortNum, win->CBSpeed, win->BtnPortOn, win->BtnPortOff, win->EdtSend,
             win->BtnSend, win->BtnMaster, win->LBSend, win->LBRec, win->BtnHWCfg, win->BtnSWCfg}) {
      // Disabled controls drop out of the expected order: with the port closed BtnSend is
      // disabled, so the closed walk skips it.
      if (w->isEnabled()) expected << w;
    }
    // The start stays first and the rest reverse: backwards from CBPortNum come BtnSWCfg, then
    // BtnHWCfg, and so on down to CBSpeed.
    if (!forward) std::reverse(expected.begin() + 1, expected.end());
    // The walk must wrap round to its start, so the first control is appended again and the loop
    // takes one step more than there are controls.
    expected << expected.first();
    win->CBPortNum->setFocus();
    QList<QWidget*> order;
    for (int i = 0; i < expected.size(); ++i) {
      // The owner is recorded before each key press, so the first entry is the start itself.
      order << Owner(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
    }
    QCOMPARE(order, expected);
  }

  // The speed buttons answer Space and Enter as a click does, and a click leaves the focus
  // where it was.
  void speedButtonsPressWithSpaceOrEnterAndAClickTakesNoFocus_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
  }
  void speedButtonsPressWithSpaceOrEnterAndAClickTakesNoFocus() {
    QFETCH(int, key);
    // Focus is given with TabFocusReason because these buttons take focus only by tab.
    const auto press = [key](QWidget* button) {
      button->setFocus(Qt::TabFocusReason);
      // A keypad Enter carries KeypadModifier, as a real keypad sends it.
      QTest::keyClick(button, static_cast<Qt::Key>(key),
                      key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    };
    press(win->BtnPortOn);
    QVERIFY(win->COMPort->IsPortOpen());
    QVERIFY(win->BtnPortOn->isChecked());
    press(win->BtnSend);
    // With an empty command line, S sends only the carriage return.
    QCOMPARE(Sent(*api), std::string("\r"));
    press(win->BtnPortOff);
    QVERIFY(!win->COMPort->IsPortOpen());
    QVERIFY(win->BtnPortOff->isChecked());
    // An arrow key switches nothing: the port would close on a stray key.
    press(win->BtnPortOn);
    QTest::keyClick(win->BtnPortOn, Qt::Key_Right);
    QVERIFY(win->COMPort->IsPortOpen());

    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             win->BtnHWCfg, win->BtnSWCfg, win->BtnPortOn, win->BtnPortOff, win->BtnSend}) {
      QCOMPARE(button->focusPolicy(), Qt::TabFocus);
      win->EdtSend->setFocus();
      // The two config buttons are not checkable, so BtnSend is clicked in their place; it is
      // enabled then, because the port is open since the press above.
      Click(button->isCheckable() ? button : win->BtnSend);
      QCOMPARE(QApplication::focusWidget(), win->EdtSend);
    }
  }

  void onThenOff() {
    Click(win->BtnPortOn);
    QVERIFY(win->COMPort->IsPortOpen());
    QCOMPARE(api->Count("CreateFileA:COM1"), 1);
    QCOMPARE(api->States.back().BaudRate, 9600u);
    QVERIFY(win->BtnSend->isEnabled());
    QVERIFY(!win->CBPortNum->isEnabled());
    QVERIFY(!win->CBSpeed->isEnabled());
    QVERIFY(win->BtnPortOn->isChecked());
    QVERIFY(!win->BtnPortOff->isChecked());

    // A second click on the pressed switch neither reopens the port nor changes the buttons:
    // CreateFileA is still counted once.
    Click(win->BtnPortOn);  // on again: nothing changes
    QCOMPARE(api->Count("CreateFileA:COM1"), 1);
    QVERIFY(win->BtnPortOn->isChecked());

    Click(win->BtnPortOff);
    QVERIFY(!win->COMPort->IsPortOpen());
    QCOMPARE(api->Count("CloseHandle"), 1);
    QVERIFY(!win->BtnSend->isEnabled());
    QVERIFY(win->CBPortNum->isEnabled());
    QVERIFY(win->BtnPortOff->isChecked());
    Click(win->BtnPortOff);  // off again: nothing changes
    QCOMPARE(api->Count("CloseHandle"), 1);
    QVERIFY(win->BtnPortOff->isChecked());
    QVERIFY(boxes.empty());
  }

  void aPortThatDoesNotOpenIsReported() {
    api->OpenFails = true;
    // The last field is the text shown as the box's informative text, unchanged; the others are
    // not checked here.
    api->Failure = {comm::OpenFailureReason::kPermissionDenied,
                    "COM1",
                    "/dev/ttyUSB0",
                    "Permission denied.",
                    "dialout",
                    "COM1 resolved to /dev/ttyUSB0.\n\nТак: sudo usermod -aG dialout me"};
    Click(win->BtnPortOn);
    QCOMPARE(boxes.size(), std::size_t{1});
    const Box& box = boxes[0];
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.text, QStringLiteral("Can't open portCOM 1"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    // A single button, which is both the escape and the default button, so Esc and Enter both
    // close the box.
    QCOMPARE(box.buttons.size(), 1);
    QCOMPARE(box.escape, box.buttons[0]);
    QCOMPARE(static_cast<QAbstractButton*>(box.defaultButton), box.buttons[0]);
    // The platform layer's words, laid out as they are.
    QCOMPARE(box.informative,
             QStringLiteral("COM1 resolved to /dev/ttyUSB0.\n\nТак: sudo usermod -aG dialout me"));
    // Closed after a failed open: ON shown pressed, S disabled, lists enabled.
    QVERIFY(win->BtnPortOn->isChecked());
    QVERIFY(!win->BtnSend->isEnabled());
    QVERIFY(win->CBPortNum->isEnabled());
    QVERIFY(win->CBSpeed->isEnabled());
    // No poll timer is left running after the failed open.
    QVERIFY(api->Timers.empty());

    // Every attempt fails again and raises its own box.
    Click(win->BtnPortOn);  // tries again
    QCOMPARE(boxes.size(), std::size_t{2});
    Click(win->BtnPortOff);
    QVERIFY(win->BtnPortOff->isChecked());
    QVERIFY(!win->BtnSend->isEnabled());

    // Index 15 of the sixteen entries is COM 16; the change handler is called directly, and the
    // next open goes to COM16 and names COM 16 in the box.
    win->CBPortNum->SetPosition(15);
    win->CBPortNumChange();
    Click(win->BtnPortOn);
    QCOMPARE(boxes.back().text, QStringLiteral("Can't open portCOM 16"));
    QCOMPARE(api->Count("CreateFileA:COM16"), 1);
  }

  void sendingAnEmptyLineSendsOnlyACarriageReturn() {
    Click(win->BtnPortOn);
    // The fake reports five bytes still waiting to go out before the send; the last PurgeComm
    // call's second argument is checked.
    api->OutQueue = 5;
    Click(win->BtnSend);
    QCOMPARE(Sent(*api), std::string("\r"));
    // The heading plus one row: an empty line still makes a row, stored as an empty string.
    QCOMPARE(win->LBSend->RowCount(), 2u);
    QCOMPARE(win->LBSend->Store().Row(1), std::string());
    QCOMPARE(api->CallsNamed("PurgeComm").back().Args.at(1), 0x05);  // output only, first
  }

  void sendingTwiceAddsTwoRowsNewestFirst() {
    Click(win->BtnPortOn);
    win->EdtSend->setText(QStringLiteral("$01M "));
    Click(win->BtnSend);
    Click(win->BtnSend);
    QCOMPARE(Sent(*api), std::string("$01M \r$01M \r"));
    QCOMPARE(win->LBSend->RowCount(), 3u);
    QCOMPARE(win->LBSend->Store().Row(1), std::string("$01M "));
    QCOMPARE(win->LBSend->Store().Row(2), std::string("$01M "));
    // The command line keeps its text after sending, so the same command can be sent again.
    QCOMPARE(win->EdtSend->text(), QStringLiteral("$01M "));
  }

  void returnInTheCommandLineDoesWhatSDoes_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("key");
    QTest::newRow("open, Return") << true << int(Qt::Key_Return);
    QTest::newRow("open, keypad Enter") << true << int(Qt::Key_Enter);
    QTest::newRow("closed, Return") << false << int(Qt::Key_Return);
  }
  void returnInTheCommandLineDoesWhatSDoes() {
    QFETCH(bool, open);
    QFETCH(int, key);
    if (open) Click(win->BtnPortOn);
    win->EdtSend->setFocus();
    Type(win->EdtSend, QStringLiteral("$01M"));
    QTest::keyClick(win->EdtSend, static_cast<Qt::Key>(key));
    // With the port closed, Return sends nothing, adds no row and raises no error box.
    QCOMPARE(Sent(*api), open ? std::string("$01M\r") : std::string());
    QCOMPARE(win->LBSend->RowCount(), open ? 2u : 1u);
    QCOMPARE(win->EdtSend->text(), QStringLiteral("$01M"));  // kept for the next send
    QCOMPARE(QApplication::focusWidget(), win->EdtSend);
    QVERIFY(boxes.empty());
  }

  void theCommandLineCarriesOnlyTheCodePage() {
    Click(win->BtnPortOn);
    // The edit's validator refuses the last character while typing, so it never reaches the text.
    Type(win->EdtSend, QStringLiteral("Тест€漢"));
    QCOMPARE(win->EdtSend->text(), QStringLiteral("Тест€"));
    Click(win->BtnSend);
    // The code-page bytes of the kept text, then the carriage return.
    QCOMPARE(Sent(*api), std::string("\xd2\xe5\xf1\xf2\x88\r"));
    QCOMPARE(win->LBSend->RowDisplayText(1), QStringLiteral("Тест€"));
  }

  void textSetPastTheValidatorLosesOnlyWhatTheCodePageCannotCarry() {
    Click(win->BtnPortOn);
    // setText goes past the validator; the emoji is dropped only at send time and the letters
    // around it are kept.
    win->EdtSend->setText(QStringLiteral("abc🔥def"));  // as accessibility may set it
    Click(win->BtnSend);
    QCOMPARE(Sent(*api), std::string("abcdef\r"));
    QCOMPARE(win->LBSend->Store().Row(1), std::string("abcdef"));
  }

  void aReplyBecomesOneRowWithoutCarriageReturns_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QByteArray>("row");
    // Only carriage returns are removed: the line feed stays, a block of only CRs still makes one
    // empty row, and other bytes, NUL included, are kept as they are.
    QTest::newRow("OK CR LF") << QByteArray("OK\r\n") << QByteArray("OK\n");
    QTest::newRow("CR A CR B") << QByteArray("\rA\rB") << QByteArray("AB");
    QTest::newRow("only CRs") << QByteArray("\r\r\r") << QByteArray();
    QTest::newRow("binary") << QByteArray("\x00\xff\x1b", 3) << QByteArray("\x00\xff\x1b", 3);
  }
  void aReplyBecomesOneRowWithoutCarriageReturns() {
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, row);
    Click(win->BtnPortOn);
    Receive(block.toStdString());
    QCOMPARE(win->LBRec->RowCount(), 2u);
    QCOMPARE(QByteArray::fromStdString(win->LBRec->Store().Row(1)), row);
  }

  void whatArrivesAfterTheReadIsDiscardedAndTheLaterPartGoesAbove() {
    Click(win->BtnPortOn);
    // With a limit of two bytes the read takes "OK"; the rest is purged, so nothing is left
    // waiting in the fake's input.
    api->ReadLimit = 2;  // the read takes "OK"; the rest is purged by the handler
    Receive("OK\r\n");
    QVERIFY(api->Input.empty());
    api->ReadLimit = UINT32_MAX;
    Receive("par");
    Receive("t two");
    // Each later block is its own row, the newest at row 1, under the heading.
    QCOMPARE(win->LBRec->Store().Row(1), std::string("t two"));
    QCOMPARE(win->LBRec->Store().Row(2), std::string("par"));
    QCOMPARE(win->LBRec->Store().Row(3), std::string("OK"));
    QCOMPARE(win->LBRec->RowDisplayText(0), QStringLiteral("ОТВЕТ:"));
  }

  void packetsAddNoRows() {
    Click(win->BtnPortOn);
    win->COMPort->SetPacketSize(10);
    // With a packet size set, received bytes add no row, even 35 bytes, which is not a whole
    // number of 10-byte packets.
    Receive(std::string(35, 'p'));
    QCOMPARE(win->LBRec->RowCount(), 1u);
  }

  void typedTextNeverReachesTheDriverOutsideTheLists() {
    QLineEdit* port = win->CBPortNum->lineEdit();
    port->selectAll();
    // A complete port name, typed in lower case, selects the port at once.
    QTest::keyClicks(port, QStringLiteral("com 1"));
    QCOMPARE(win->COMPort->ComPort(), pnCOM1);
    // The extra digit makes "com 12", and the driver moves to COM12.
    QTest::keyClicks(port, QStringLiteral("2"));
    QCOMPARE(win->COMPort->ComPort(), pnCOM12);
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("xyz"));
    QCOMPARE(win->COMPort->ComPort(), pnCOM12);
    // Return puts back the last valid entry, COM 12, and adds no item: the count stays at sixteen.
    QTest::keyClick(port, Qt::Key_Return);
    QCOMPARE(win->CBPortNum->currentText(), QStringLiteral("COM 12"));
    QCOMPARE(win->CBPortNum->count(), 16);

    QLineEdit* rate = win->CBSpeed->lineEdit();
    rate->setFocus();
    rate->selectAll();
    // "115" completes to "115200 bps", with the completed part left selected, and the rate takes
    // effect right away.
    QTest::keyClicks(rate, QStringLiteral("115"));
    QCOMPARE(rate->text(), QStringLiteral("115200 bps"));
    QCOMPARE(rate->selectedText(), QStringLiteral("200 bps"));
    QCOMPARE(win->COMPort->ComPortSpeed(), br115200);
    rate->selectAll();
    QTest::keyClick(rate, Qt::Key_Backspace);
    QTest::keyClicks(rate, QStringLiteral("x9600"));
    // An invalid entry leaves the driver's rate unchanged.
    QCOMPARE(win->COMPort->ComPortSpeed(), br115200);
    port->setFocus();  // leaving the field restores the last valid entry
    QCOMPARE(win->CBSpeed->currentText(), QStringLiteral("115200 bps"));
    QCOMPARE(win->CBSpeed->count(), 13);

    // Picking from the list works as before.
    win->CBSpeed->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand; index 4 is "2400
    // bps".
    emit win->CBSpeed->activated(4);
    QCOMPARE(win->COMPort->ComPortSpeed(), br2400);
  }

  void invalidTextIsRestoredBeforeThePortOpens() {
    QLineEdit* port = win->CBPortNum->lineEdit();
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("nonsense"));
    api->OpenFails = true;
    Click(win->BtnPortOn);  // the button takes no focus: the field is still being edited
    // The failed open names COM 1, so the typed nonsense was replaced by the last valid entry
    // before the open.
    QCOMPARE(boxes.back().text, QStringLiteral("Can't open portCOM 1"));
  }

  void theHeadingsStayOnTop() {
    Click(win->BtnPortOn);
    // Each round adds a reply row and an empty command row, 300 of each.
    for (int i = 0; i < 300; ++i) {
      Receive("r" + std::to_string(i));
      Click(win->BtnSend);
    }
    QCOMPARE(win->LBRec->RowDisplayText(0), QStringLiteral("ОТВЕТ:"));
    QCOMPARE(win->LBSend->RowDisplayText(0), QStringLiteral("ЗАПРОС:"));
    // The newest reply is on row 1, right under the heading that stays on row 0.
    QCOMPARE(win->LBRec->Store().Row(1), std::string("r299"));
  }

  void closingTheWindowClosesThePort() {
    Click(win->BtnPortOn);
    win->close();
    // Destroying the window, not only closing it, is what the two counts below are checked after:
    // one CloseHandle and one release.
    win.reset();
    QCOMPARE(api->Count("CloseHandle"), 1);
    QCOMPARE(api->WindowsReleased, 1);
  }
};

// QTEST_MAIN makes a QApplication, which the widgets need.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
