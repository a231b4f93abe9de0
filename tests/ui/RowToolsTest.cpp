// What the lists tell about each row beyond its text: when it came and how its send went,
// on a wall clock of the test's own, in the tooltip and the accessible description.
#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <QtTest>
#include <string>

#include "FakeCommApi.h"
#include "MainWindowFixture.h"
#include "SpeedButton.h"
#include "UnMain.h"
#include "lines/LineListBox.h"
#include "lines/RowStamp.h"

namespace {

// 2026-12-13 12:03:04.300 UTC.
constexpr std::int64_t kStart = 1797163384300;

}  // namespace

class RowToolsTest : public MainWindowFixture {
  Q_OBJECT

  std::int64_t now = kStart;

  void Send(const QString& command) {
    win->EdtSend->setText(command);
    QTest::mouseClick(win->BtnSend, Qt::LeftButton);
  }
  void Receive(const std::string& bytes) {
    api->Arrive(bytes);
    api->Tick();
  }
  static QString Description(TLineListBox* list, int row) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    return iface->child(row)->text(QAccessible::Description);
  }

 private slots:
  void initTestCase() { qputenv("TZ", "UTC"); }
  void init() {
    QVERIFY(MakeMainWindow(Show::kShown));
    now = kStart;
    win->SetWallClock([this] { return now; });
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    QVERIFY(win->COMPort->IsPortOpen());
  }
  void cleanup() { DestroyMainWindow(); }

  // Each case sends a command (or none), lets a reply come, and reads both rows' tips.
  void eachRowSaysWhenItCameAndHowItWent_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("requestTip");
    QTest::addColumn<QString>("replyTip");
    QTest::newRow("sent, answered 212 ms later")
        << 0 << "12:03:04.300 · 4 bytes · sent\n24 30 31 4D"
        << "12:03:04.512 · 4 bytes · 212 ms after \"$01M\"\n21 30 31 0A";
    QTest::newRow("cut short by the output time-out")
        << 1 << "12:03:04.300 · 4 bytes · output time-out: 2 of 5 bytes sent\n24 30 31 4D"
        << "12:03:04.512 · 4 bytes · 212 ms after \"$01M\"\n21 30 31 0A";
    QTest::newRow("not sent: the adapter is gone")
        << 2 << "12:03:04.300 · 4 bytes · not sent: the adapter is gone\n24 30 31 4D"
        << "12:03:04.512 · 4 bytes · 212 ms after \"$01M\"\n21 30 31 0A";
    QTest::newRow("a reply before any command") << 3 << ""
                                                << "12:03:04.512 · 4 bytes\n21 30 31 0A";
    QTest::newRow("the command sent last before the reply, not the one after it")
        << 4 << "12:03:04.600 · 2 bytes · sent\n24 32"
        << "12:03:04.512 · 4 bytes · 312 ms after \"$1\"\n21 30 31 0A";
    QTest::newRow("an empty command and an empty reply")
        << 5 << "12:03:04.300 · 0 bytes · sent"
        << "12:03:05.300 · 0 bytes · 1000 ms after \"\"";
    QTest::newRow("bytes discarded by the purge after a reply")
        << 6 << ""
        << "12:03:04.512 · 4 bytes · 3 bytes discarded after it\n21 30 31 0A";
  }
  void eachRowSaysWhenItCameAndHowItWent() {
    QFETCH(int, kind);
    QFETCH(QString, requestTip);
    QFETCH(QString, replyTip);
    std::string reply = "!01\r\n";
    switch (kind) {
      case 1: {
        int looks = 0;
        api->OnStatus = [&] {
          if (++looks > 1) api->WriteAccepts = 0;  // two bytes go, then none
        };
        api->WriteAccepts = 2;
        Send("$01M");
        api->OnStatus = nullptr;
        api->WriteAccepts = UINT32_MAX;
        break;
      }
      case 2:
        api->Lost = true;
        api->StatusFails = true;
        Send("$01M");
        api->Lost = false;
        api->StatusFails = false;
        break;
      case 4:
        now -= 100;
        Send("$1");
        now += 400;
        Send("$2");
        now -= 300;
        break;
      case 5:
        Send("");
        now += 788;
        reply.assign(1, '\r');  // GCC 12 wrongly warns (-Wrestrict) at an assigned literal
        break;
      case 6:
        api->ReadLimit = 5;  // the read takes the reply; three bytes wait behind it
        reply += "XYZ";
        break;
      default:
        if (kind == 0) Send("$01M");
        break;
    }
    now += 212;
    Receive(reply);
    QCOMPARE(win->LBRec->RowCount(), 2u);
    QCOMPARE(win->LBSend->RowDescription(1), requestTip);
    QCOMPARE(win->LBRec->RowDescription(1), replyTip);
    QCOMPARE(Description(win->LBRec, 1), replyTip);
    if (!requestTip.isEmpty()) QCOMPARE(Description(win->LBSend, 1), requestTip);
    // The heading has nothing to tell.
    QCOMPARE(win->LBRec->RowDescription(0), QString());
  }

  // A command that did not (all) go out still gets its row, with its text as typed, and a
  // sign after the text that a sent command has not.
  void aCommandThatDidNotGoOutIsMarked() {
    const auto sendAs = [&](int how) -> QImage {
      int looks = 0;
      api->OnStatus = [&] {
        if (how == 2 && ++looks > 1) api->WriteAccepts = 0;
      };
      api->WriteAccepts = how == 2 ? 2 : UINT32_MAX;
      api->Lost = api->StatusFails = how == 1;
      Send("$01M");
      api->OnStatus = nullptr;
      api->Lost = api->StatusFails = false;
      QApplication::processEvents();
      QApplication::processEvents();
      const int height = win->LBSend->RowHeight();
      const QImage row = win->LBSend->viewport()
                             ->grab(QRect(0, height, win->LBSend->viewport()->width(), height))
                             .toImage();
      // Right of the text, where a sent row shows nothing.
      const int textEnd = static_cast<int>(win->LBSend->Painter().WidthOf("$01M")) + 3;
      return row.copy(textEnd, 0, row.width() - textEnd, row.height());
    };
    const QImage sent = sendAs(0);
    const QImage notSent = sendAs(1);
    const QImage cutShort = sendAs(2);
    QCOMPARE(win->LBSend->RowCount(), 4u);
    for (std::size_t row = 1; row <= 3; ++row) {
      QCOMPARE(win->LBSend->Store().Row(row), std::string("$01M"));
    }
    QImage blank(sent.size(), sent.format());
    blank.fill(sent.pixel(0, 0));
    QCOMPARE(sent, blank);
    QVERIFY(notSent != blank);
    QVERIFY(cutShort != blank);
    QVERIFY(notSent != cutShort);
  }

  // The reply list's menu tells what the purges discarded since the port was switched on.
  void theMenuCountsTheBytesDiscardedSinceOn() {
    const auto told = [&] {
      emit win->LBRec->ContextMenu()->aboutToShow();
      for (const QAction* action : win->LBRec->ContextMenu()->actions()) {
        if (action->text().startsWith(QStringLiteral("Discarded"))) return action->text();
      }
      return QString();
    };
    QCOMPARE(told(), QStringLiteral("Discarded since ON: 0 bytes"));
    api->ReadLimit = 4;
    Receive("abcdXY");
    Receive("abcdefg");
    Receive("abcd");
    QCOMPARE(told(), QStringLiteral("Discarded since ON: 5 bytes"));
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);  // already on: still counting
    QCOMPARE(told(), QStringLiteral("Discarded since ON: 5 bytes"));
    QTest::mouseClick(win->BtnPortOff, Qt::LeftButton);
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    QCOMPARE(told(), QStringLiteral("Discarded since ON: 0 bytes"));
    Receive("abcde");
    QCOMPARE(told(), QStringLiteral("Discarded since ON: 1 byte"));
  }

  // Shift+F1 shows the selected row's tooltip, for who works the list from the keyboard.
  void shiftF1ShowsTheSelectedRowsTip() {
    Send("$01M");
    win->LBSend->setFocus();
    win->LBSend->SelectRow(1);
    QTest::keyClick(win->LBSend, Qt::Key_F1, Qt::ShiftModifier);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), win->LBSend->RowDescription(1));
    QToolTip::hideText();
  }

  void theTipShowsTheFirstBytesInHexadecimal() {
    std::string reply;
    for (int i = 0; i < 70; ++i) reply.push_back(static_cast<char>(i * 3 + 14));
    now += 5;
    Receive(reply);
    const QStringList lines = win->LBRec->RowDescription(1).split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("12:03:04.305 · 70 bytes"));
    QCOMPARE(lines[1], QString::fromLatin1(
                           QByteArray::fromStdString(reply.substr(0, 64)).toHex(' ').toUpper()) +
                           QStringLiteral(" …"));
  }

  // A row keeps its time in a word of its own: every millisecond to the year 2109 and
  // every count survive the packing.
  void aStampKeepsItsFieldsApart_data() {
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("sent");
    QTest::addColumn<uint>("count");
    QTest::newRow("now, sent") << qint64(kStart) << 1 << 0u;
    QTest::newRow("the latest time, timed out, most count")
        << qint64(RowStamp::kLatestTime) << 2 << RowStamp::kMostCount;
    QTest::newRow("1 ms, adapter gone, one byte") << qint64(1) << 3 << 1u;
    QTest::newRow("a reply with a count") << qint64(kStart + 1) << 0 << 12345u;
  }
  void aStampKeepsItsFieldsApart() {
    QFETCH(qint64, time);
    QFETCH(int, sent);
    QFETCH(uint, count);
    RowStamp stamp;
    stamp.Time = time;
    stamp.Sent = static_cast<RowStamp::Send>(sent);
    stamp.Count = count;
    const RowStamp back = RowStamp::Unpack(stamp.Pack());
    QCOMPARE(back.Time, time);
    QCOMPARE(static_cast<int>(back.Sent), sent);
    QCOMPARE(back.Count, count);
    stamp.Count = RowStamp::kMostCount + 100;  // saturates, never spills into the others
    QCOMPARE(RowStamp::Unpack(stamp.Pack()).Count, RowStamp::kMostCount);
    QCOMPARE(RowStamp::Unpack(stamp.Pack()).Time, time);
  }
};

QTEST_MAIN(RowToolsTest)
#include "RowToolsTest.moc"
