// What assistive technology reads through Qt's accessibility interface: the line lists as
// lists of rows, and a meaningful name for every control.
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "ComboList.h"
#include "ErrorBox.h"
#include "FakeCommApi.h"
#include "SpeedButton.h"
#include "UnConfig.h"
#include "UnMain.h"
#include "UnMaster.h"
#include "UnSetUp.h"
#include "UpDown.h"
#include "lines/LineListAccessible.h"
#include "lines/LineListBox.h"

namespace {

// What a screen reader announces a control by. Qt on Linux gives a combo box its current
// text as name and points to its label through the "labelled by" relation, which is what
// AT-SPI clients read.
QString NameOf(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  if (iface == nullptr) return QStringLiteral("<none>");
  if (iface->role() == QAccessible::ComboBox) {
    const auto labels = iface->relations(QAccessible::Label);
    return labels.isEmpty() ? QStringLiteral("<no label>")
                            : labels.first().first->text(QAccessible::Name);
  }
  return iface->text(QAccessible::Name);
}

QString RowName(QAccessibleInterface* list, int row) {
  QAccessibleInterface* child = list->child(row);
  return child != nullptr ? child->text(QAccessible::Name) : QStringLiteral("<none>");
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void aListShowsItsRowsAsChildren() {
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    list.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("ОТВЕТ:"));
    QCOMPARE(iface->childCount(), 1);
    QCOMPARE(RowName(iface, 0), QStringLiteral("ОТВЕТ:"));

    list.Insert("first");
    list.Insert("OK\r\n");
    QCOMPARE(iface->childCount(), 3);
    QCOMPARE(RowName(iface, 0), QStringLiteral("ОТВЕТ:"));
    QCOMPARE(RowName(iface, 1), QStringLiteral("OK CR LF"));
    QCOMPARE(RowName(iface, 2), QStringLiteral("first"));
    QVERIFY(iface->child(1) != nullptr);
    QCOMPARE(iface->child(1)->role(), QAccessible::ListItem);

    // A row's interface follows its line as new rows push it down.
    QAccessibleInterface* ok = iface->child(1);
    QVERIFY(ok != nullptr);
    list.Insert("newest");
    QCOMPARE(iface->indexOfChild(ok), 2);
    QCOMPARE(ok->text(QAccessible::Name), QStringLiteral("OK CR LF"));
    QCOMPARE(RowName(iface, 1), QStringLiteral("newest"));
    QVERIFY(iface->child(4) == nullptr);

    list.SelectRow(2);
    QVERIFY(ok->state().selected);
    QVERIFY(iface->child(1) != nullptr);
    QVERIFY(!iface->child(1)->state().selected);
  }

  // A client that reads every new row as it is announced, as a screen reader's bridge does,
  // leaves no interface behind for each row: only rows in view and the selected row live.
  // (The offscreen platform has no bridge, so the test asks as the bridge would.)
  void announcedRowsDoNotKeepAnInterfaceEach() {
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    list.resize(300, 200);
    list.show();
    auto* iface = static_cast<LineListAccessible*>(QAccessible::queryAccessibleInterface(&list));
    QVERIFY(iface != nullptr);
    list.SelectRow(0);
    int announced = 0;
    for (int i = 0; i < 20000; ++i) {
      list.Insert("row " + std::to_string(i));
      // What the bridge does when a new row is announced: it asks for the row and reads it.
      QAccessibleInterface* row = iface->child(1);
      announced += row != nullptr && row->text(QAccessible::Name) == QString("row %1").arg(i);
    }
    QCOMPARE(announced, 20000);
    const std::size_t bound = 2 * (list.RowsInView() + 2) + 8 + 1;
    QVERIFY2(iface->LiveRows() <= bound, qPrintable(QString::number(iface->LiveRows())));
    // What is in view and selected can still be read, through new interfaces if need be.
    QCOMPARE(RowName(iface, 0), QStringLiteral("ОТВЕТ:"));
    QCOMPARE(RowName(iface, 1), QStringLiteral("row 19999"));
    QCOMPARE(RowName(iface, 20000), QStringLiteral("row 0"));
    QVERIFY(iface->child(0) != nullptr);
    QVERIFY(iface->child(0)->state().selected);
  }

  void theMainWindowsControlsHaveNamesAndTheSpeedButtonsPress() {
    FakeCommApi api;
    TFrmMain win(api);
    win.show();
    const std::vector<std::pair<QObject*, const char*>> names = {
        {win.CBPortNum, "COM port"},
        {win.CBSpeed, "Speed"},
        {win.EdtSend, "Command line"},
        {win.LBSend, "ЗАПРОС:"},
        {win.LBRec, "ОТВЕТ:"},
        {win.BtnPortOn, "ON"},
        {win.BtnPortOff, "OFF"},
        {win.BtnSend, "S"},
        {win.BtnHWCfg, "Програмный буфер"},
        {win.BtnSWCfg, "Конфигурация порта"},
        {win.BtnMaster, "Конфигурация модуля"},
    };
    for (const auto& [object, name] : names) QCOMPARE(NameOf(object), QString::fromUtf8(name));

    // The switch is a pair of radio buttons, one of them checked.
    QAccessibleInterface* off = QAccessible::queryAccessibleInterface(win.BtnPortOff);
    QVERIFY(off != nullptr);
    QCOMPARE(off->role(), QAccessible::RadioButton);
    QVERIFY(off->state().checked);
    QAccessibleInterface* send = QAccessible::queryAccessibleInterface(win.BtnSend);
    QVERIFY(send != nullptr);
    QCOMPARE(send->role(), QAccessible::Button);

    // Pressable through accessibility: pressing clicks, just after the press returns.
    QAccessibleInterface* on = QAccessible::queryAccessibleInterface(win.BtnPortOn);
    QVERIFY(on != nullptr);
    QVERIFY(on->actionInterface() != nullptr);
    QCOMPARE(on->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    int clicks = 0;
    connect(win.BtnPortOn, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    on->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks, 0);
    QTRY_COMPARE(clicks, 1);
    QVERIFY(win.COMPort->IsPortOpen());
    QVERIFY(win.BtnSend->isEnabled());
    QVERIFY(on->state().checked);
    // Pressing the button that is already down clicks again and keeps it down.
    on->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(clicks, 2);
    QVERIFY(win.BtnPortOn->isChecked());
  }

  void aPressReturnsBeforeTheDialogItOpens_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Програмный буфер") << QStringLiteral("BtnHWCfg");
    QTest::newRow("Конфигурация порта") << QStringLiteral("BtnSWCfg");
    QTest::newRow("Конфигурация модуля") << QStringLiteral("BtnMaster");
    QTest::newRow("ON that fails") << QStringLiteral("BtnPortOn");
  }
  void aPressReturnsBeforeTheDialogItOpens() {
    QFETCH(QString, button);
    FakeCommApi api;
    api.OpenFails = true;
    TFrmMain win(api);
    TFrmSetUp setUp;
    TFrmConfig config;
    TFrmMaster master;
    // The program-wide dialogs, for as long as the test runs.
    struct Forms {
      Forms(TFrmSetUp* s, TFrmConfig* c, TFrmMaster* m) { Set(s, c, m); }
      ~Forms() { Set(nullptr, nullptr, nullptr); }
      static void Set(TFrmSetUp* s, TFrmConfig* c, TFrmMaster* m) {
        FrmSetUp = s;
        FrmConfig = c;
        FrmMaster = m;
      }
    } forms(&setUp, &config, &master);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));

    // Whatever opens modally (a dialog or the error box) notes whether the press had
    // returned by then, and is closed. A press that clicked inside the call would run the
    // modal loop there: this closes it all the same, so the test fails instead of hanging.
    bool returned = false;
    std::optional<bool> openedAfterReturn;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        if (!openedAfterReturn) openedAfterReturn = returned;
        modal->close();
      }
    });
    closer.start();
    auto* target = win.findChild<QAbstractButton*>(button);
    QVERIFY(target != nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(target);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    returned = true;
    QTRY_VERIFY(openedAfterReturn.has_value());
    QVERIFY(*openedAfterReturn);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void theErrorBoxCanBeRead() {
    FakeCommApi api;
    api.OpenFails = true;
    api.Failure = {comm::OpenFailureReason::kInUse,
                   "COM1",
                   "/dev/ttyUSB0",
                   "",
                   "",
                   "COM1 resolved to /dev/ttyUSB0, which another program is using."};
    TFrmMain win(api);
    QStringList texts;
    SetErrorBoxHook([&texts](QMessageBox& box) {
      box.show();  // what a screen reader meets: the box with its texts and its button
      std::function<void(QAccessibleInterface*)> collect = [&](QAccessibleInterface* iface) {
        if (iface == nullptr) return;
        texts << iface->text(QAccessible::Name);
        for (int i = 0; i < iface->childCount(); ++i) collect(iface->child(i));
      };
      collect(QAccessible::queryAccessibleInterface(&box));
      box.hide();
    });
    win.BtnPortOn->click();
    SetErrorBoxHook(nullptr);
    QVERIFY2(texts.contains(QStringLiteral("Error")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("Can't open portCOM 1")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("OK")), qPrintable(texts.join('|')));
    QVERIFY(texts.filter(QStringLiteral("another program")).size() == 1);
  }

  void theDialogsControlsAreNamedByTheirLabels() {
    TFrmConfig config;
    TFrmSetUp setup;
    TFrmMaster master;
    const std::vector<std::pair<QObject*, const char*>> names = {
        {config.CBBataBits, "Data Bits"},
        {config.CBHWHS, "Hand Shaking"},
        {config.CBParity, "Parity"},
        {config.CBStop, "Stop Bit"},
        {config.CheckBox1, "DTR On Open"},
        {setup.EdtIBS, "Input Buffer Size"},
        {setup.UDIBS, "Input Buffer Size"},
        {setup.EdtOBS, "Output Buffer Size"},
        {setup.CBSHS, "Hand Shaking"},
        {setup.EdtOT, "Output Timeout(ms)"},
        {setup.EdtPD, "Polling Delay"},
        {setup.CBPM, "Packet Mode"},
        {setup.EdtPS, "Packet Size"},
        {setup.UDPT, "Packet Timeout"},
        {setup.BtnOk, "OK"},
        {setup.BtnCancel, "Cancel"},
        {master.EdtAddr, "Новый адрес"},
        {master.UpDown, "Новый адрес"},
        {master.CBSpeed, "Скорость"},
        {master.CBCtrlSum, "Контрольная сумма"},
        {master.Memo1, "ВНИМАНИЕ"},
    };
    for (const auto& [object, name] : names) QCOMPARE(NameOf(object), QString::fromUtf8(name));

    // The wizard's instructions can be read as text.
    QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(master.Memo1);
    QVERIFY(memo != nullptr);
    QVERIFY(memo->textInterface() != nullptr);
    QVERIFY(memo->textInterface()
                ->text(0, memo->textInterface()->characterCount())
                .contains(QStringLiteral("Подключить линию клемника \"INIT\"")));
  }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
