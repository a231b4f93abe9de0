// Which device each COM number is and the ports the list cannot offer, as the platform layer
// tells them: the port list's tooltips and the error box of a port that did not open.
#include <QMessageBox>
#include <QtTest>
#include <vector>

#include "ComboList.h"
#include "ErrorBox.h"
#include "FakeCommApi.h"
#include "MainWindowFixture.h"
#include "SpeedButton.h"
#include "UnMain.h"

class PortTipsTest : public MainWindowFixture {
  Q_OBJECT

  std::vector<QString> explained;  // each error box's explanation

  QString ItemTip(int index, int role = Qt::ToolTipRole) const {
    return win->CBPortNum->itemData(index, role).toString();
  }

 private slots:
  void init() {
    explained.clear();
    SetErrorBoxHook([this](QMessageBox& box) { explained.push_back(box.informativeText()); });
    QVERIFY(MakeMainWindow(Show::kShown));
  }
  void cleanup() {
    DestroyMainWindow();
    SetErrorBoxHook(nullptr);
  }

  void eachItemNamesItsDeviceAndTheListThePortsAboveIt() {
    const QString ftdi = QStringLiteral("USB Serial Port (COM3) by FTDI, USB 0403:6001, serial A1");
    const QString above = QStringLiteral(
        "Ports that this list cannot offer (it has COM1 to 16):\n"
        "  COM17: USB Serial Device (COM17)");
    api->Described["COM3"] = ftdi.toStdString();
    api->PortsAbove = above.toStdString();
    emit win->CBPortNum->popupAboutToShow();
    QCOMPARE(ItemTip(2), ftdi);
    QCOMPARE(ItemTip(2, Qt::AccessibleDescriptionRole), ftdi);
    for (const int other : {0, 1, 3, 15}) QCOMPARE(ItemTip(other), QStringLiteral("no device"));
    QCOMPARE(win->CBPortNum->toolTip(), above);
    QCOMPARE(api->HighestAskedAbove, 16);  // the list ends at COM16

    // The adapter above the list was pulled out: the next look says so.
    api->PortsAbove.clear();
    emit win->CBPortNum->popupAboutToShow();
    QCOMPARE(win->CBPortNum->toolTip(), QString());
  }

  void theErrorBoxOfAMissingPortNamesThePortsAboveTheList() {
    const std::string missing = "COM1 is not present on this computer.";
    const std::string above = "Ports that this list cannot offer: COM17. Device Manager ...";
    struct Case {
      const char* Name;
      comm::OpenFailureReason Reason;
      std::string Above;
      std::string Shown;
    };
    const Case cases[] = {
        {"missing, ports above", comm::OpenFailureReason::kNoSuchDevice, above,
         missing + "\n\n" + above},
        {"missing, none above", comm::OpenFailureReason::kNoSuchDevice, "", missing},
        {"held by another program", comm::OpenFailureReason::kInUse, above, missing},
    };
    for (const Case& c : cases) {
      api->OpenFails = true;
      api->Failure = {};
      api->Failure.Reason = c.Reason;
      api->Failure.Message = missing;
      api->PortsAbove = c.Above;
      explained.clear();
      QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
      QVERIFY2(explained.size() == 1, c.Name);
      QCOMPARE(explained[0], QString::fromStdString(c.Shown));
      QTest::mouseClick(win->BtnPortOff, Qt::LeftButton);
    }
  }
};

QTEST_MAIN(PortTipsTest)
#include "PortTipsTest.moc"
