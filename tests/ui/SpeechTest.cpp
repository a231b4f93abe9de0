// What a screen reader hears from the main window without looking around: the window as a
// frame with its caption, what is said when the port opens, closes, loses its adapter and
// gets it back, new replies told at most once a second, ON's description after a failed
// open, and a row read a byte at a time. The offscreen platform has no accessibility bridge,
// and Qt passes no event on without one: what the announcer says is taken from its signal,
// and the end-to-end test with a real screen reader hears the rest.
#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>
#include <memory>
#include <vector>

#include "Announcer.h"
#include "ErrorBox.h"
#include "FakeCommApi.h"
#include "MainWindowFixture.h"
#include "ReplyAnnouncements.h"
#include "SpeedButton.h"
#include "UnConfig.h"
#include "UnMain.h"
#include "lines/LineListBox.h"

namespace {

// The words of every announcement, in order.
std::vector<QString> said;

void Listen(Announcer& announcer) {
  QObject::connect(&announcer, &Announcer::said,
                   [](const QString& words) { said.push_back(words); });
}

// A row's pieces as a client walks it character by character through the text interface.
QStringList ReadByCharacter(QAccessibleInterface* row) {
  QAccessibleTextInterface* text = row->textInterface();
  if (text == nullptr) return {QStringLiteral("<no text interface>")};
  QStringList pieces;
  int start = 0;
  int end = 0;
  for (int offset = 0; offset < text->characterCount(); offset = end) {
    pieces << text->textAtOffset(offset, QAccessible::CharBoundary, &start, &end);
    if (start != offset || end <= offset) return pieces << QStringLiteral("<stuck>");
  }
  return pieces;
}

}  // namespace

class SpeechTest : public MainWindowFixture {
  Q_OBJECT

  std::int64_t now = 0;  // the fake clock of the reply announcements

  void Receive(const std::string& bytes) {
    api->Arrive(bytes);
    api->Tick();
  }

 private slots:
  void init() {
    said.clear();
    SetErrorBoxHook([](QMessageBox&) {});
    QVERIFY(MakeMainWindow());
    Listen(*win->findChild<Announcer*>());
  }
  void cleanup() {
    DestroyMainWindow();
    SetErrorBoxHook(nullptr);
  }

  // The main window is a frame named by its caption, which a screen reader reads as the
  // window's title; the dialogs stay dialogs.
  void theWindowIsAFrameAndTheDialogsAreDialogs() {
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(win.get());
    QVERIFY(frame != nullptr);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), win->windowTitle());
    TFrmConfig config;
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&config);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    // The announcer is a notification among the window's children, and holds no focus.
    auto* announcer = win->findChild<Announcer*>();
    QVERIFY(announcer != nullptr);
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->role(), QAccessible::Notification);
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
  }

  // From the keyboard alone: Tab to ON, Space opens and it is said; OFF closes and it is
  // said; OFF on a closed port says nothing.
  void openingAndClosingAreSaid() {
    win->BtnPortOn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(win->BtnPortOn, Qt::Key_Space);
    QVERIFY(win->COMPort->IsPortOpen());
    win->BtnPortOff->setFocus(Qt::TabFocusReason);
    QTest::keyClick(win->BtnPortOff, Qt::Key_Space);
    QTest::keyClick(win->BtnPortOff, Qt::Key_Space);
    QCOMPARE(said, (std::vector<QString>{"COM 1 open, 9600 bps", "COM 1 closed"}));
  }

  // ON stays down after a failed open, as it is drawn; its description says the port is
  // closed and why, until an open succeeds or OFF is pressed.
  void afterAFailedOpenOnSaysThePortIsClosedAndWhy_data() {
    QTest::addColumn<QString>("then");
    QTest::newRow("then an open that works") << "ON";
    QTest::newRow("then OFF") << "OFF";
  }
  void afterAFailedOpenOnSaysThePortIsClosedAndWhy() {
    QFETCH(QString, then);
    api->OpenFails = true;
    api->Failure.Message = "/dev/ttyUSB0 does not exist";
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    QVERIFY(!win->COMPort->IsPortOpen());
    QVERIFY(win->BtnPortOn->isChecked());
    QAccessibleInterface* on = QAccessible::queryAccessibleInterface(win->BtnPortOn);
    QCOMPARE(
        on->text(QAccessible::Description),
        QStringLiteral("The port is closed: Can't open portCOM 1. /dev/ttyUSB0 does not exist"));
    QVERIFY(said.empty());  // the error box speaks for itself

    api->OpenFails = false;
    QTest::mouseClick(then == "ON" ? win->BtnPortOn : win->BtnPortOff, Qt::LeftButton);
    QCOMPARE(win->COMPort->IsPortOpen(), then == "ON");
    QCOMPARE(on->text(QAccessible::Description), QString());
  }

  // The sign of a lost adapter is said when it comes and when the adapter is back, once
  // each, however often the note of what stands at the name changes.
  void theLossAndTheReturnAreSaidOnce() {
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    said.clear();
    struct Step {
      bool lost;
      std::string note;
    };
    const Step steps[] = {{true, ""},  {true, "/dev/ttyUSB0 is now another adapter"},
                          {true, ""},  {false, ""},
                          {false, ""}, {true, ""}};
    for (const Step& step : steps) {
      api->Lost = step.lost;
      api->LostNote = step.note;
      api->StatusFails = step.lost;
      api->Tick();
    }
    const QString lost = QStringLiteral("COM 1: адаптер отключён");
    const QString back = QStringLiteral("COM 1: адаптер снова подключён");
    QCOMPARE(said, (std::vector<QString>{lost, back, lost}));
    // ON pressed again while the adapter is away keeps the sign on ON's description.
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    QVERIFY(win->BtnPortOn->accessibleDescription().startsWith(lost));
    // OFF takes the sign away with "closed", not with "back".
    QTest::mouseClick(win->BtnPortOff, Qt::LeftButton);
    QCOMPARE(said.back(), QStringLiteral("COM 1 closed"));
  }

  // A stream of 20 replies a second is told once a second: the first at once, then how many
  // came and the newest, read with its control bytes' names.
  void aStreamOfRepliesIsToldAtMostOnceASecond() {
    Announcer announcer(win.get());
    ReplyAnnouncements news(
        announcer, [this] { return now; }, nullptr);
    std::vector<std::pair<std::int64_t, QString>> told;
    connect(&announcer, &Announcer::said,
            [&](const QString& words) { told.emplace_back(now, words); });
    for (int i = 0; i < 60; ++i) {  // three seconds
      now = i * 50;
      if (now % 1000 == 0) news.SayGathered();  // what the timer does when the second is up
      news.Arrived("r" + std::to_string(i) + "\n");
    }
    now = 3000;
    news.SayGathered();
    const std::vector<std::pair<std::int64_t, QString>> expected = {
        {0, "New reply: r0 LF"},
        {1000, "19 new replies; newest: r19 LF"},
        {2000, "20 new replies; newest: r39 LF"},
        {3000, "20 new replies; newest: r59 LF"},
    };
    QCOMPARE(told, expected);
  }

  void aQuietSecondLetsTheNextReplyBeToldAtOnce() {
    Announcer announcer(win.get());
    Listen(announcer);
    ReplyAnnouncements news(
        announcer, [this] { return now; }, nullptr);
    now = 0;
    news.Arrived("a");
    now = 999;
    news.Arrived("b");
    QCOMPARE(said, (std::vector<QString>{"New reply: a"}));
    now = 1500;
    news.SayGathered();
    now = 2600;
    news.Arrived("c");
    QCOMPARE(said, (std::vector<QString>{"New reply: a", "New reply: b", "New reply: c"}));
    news.SayGathered();  // nothing gathered: nothing said
    QCOMPARE(said.size(), 3u);
  }

  // In the window: a reply is told without the focus or the selection moving, and both
  // lists' context menus hold the one item that switches it.
  void repliesAreToldWithoutMovingTheFocus() {
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    win->EdtSend->setFocus();
    said.clear();
    Receive("$01M\r\n");
    QCOMPARE(said, (std::vector<QString>{"New reply: $01M LF"}));
    // One more within the second is told when the second is up, by the window's own timer.
    Receive("$01N\r\n");
    QCOMPARE(said.size(), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(said.size(), 2u, 5000);
    QCOMPARE(said.back(), QStringLiteral("New reply: $01N LF"));
    QCOMPARE(QApplication::focusWidget(), win->EdtSend);
    QVERIFY(!win->LBRec->SelectedRow().has_value());
    QAction* inRequests = win->LBSend->ContextMenu()->actions().last();
    QAction* inReplies = win->LBRec->ContextMenu()->actions().last();
    QCOMPARE(inReplies->text(), QStringLiteral("Announce new replies"));
    QCOMPARE(inRequests, inReplies);
    QVERIFY(inReplies->isCheckable() && inReplies->isChecked());
  }

  // Switched off, nothing is told, and what had gathered is not told late.
  void theMenuItemSwitchesAnnouncementsOffAndOn() {
    Announcer announcer(win.get());
    Listen(announcer);
    ReplyAnnouncements news(
        announcer, [this] { return now; }, nullptr);
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    news.AddMenuItem({&list});
    QAction* item = list.ContextMenu()->actions().last();
    now = 0;
    news.Arrived("a");
    now = 500;
    news.Arrived("b");  // gathered
    item->trigger();
    QVERIFY(!news.Enabled());
    now = 2000;
    news.SayGathered();
    news.Arrived("c");
    QCOMPARE(said, (std::vector<QString>{"New reply: a"}));
    item->trigger();
    now = 2100;
    news.Arrived("d");
    QCOMPARE(said, (std::vector<QString>{"New reply: a", "New reply: d"}));
  }

  // A row read character by character says each byte once, a control byte by its name;
  // the whole row reads the same names.
  void aRowReadByCharacterSaysControlBytesByName_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("reply") << QByteArray("$01M\n") << "$01M LF"
                           << QStringList{"$", "0", "1", "M", " LF"};
    QTest::newRow("names side by side")
        << QByteArray("\x1b\x00Z", 3) << "ESC NUL Z" << QStringList{"ESC ", "NUL ", "Z"};
    QTest::newRow("0x98 between") << QByteArray("a\x98z") << "a 98 z"
                                  << QStringList{"a", " 98 ", "z"};
    QTest::newRow("empty") << QByteArray() << "" << QStringList{};
  }
  void aRowReadByCharacterSaysControlBytesByName() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, whole);
    QFETCH(QStringList, pieces);
    win->LBRec->Insert(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(win->LBRec);
    QAccessibleInterface* row = list->child(1);
    QVERIFY(row != nullptr);
    QCOMPARE(row->text(QAccessible::Name), whole);
    QAccessibleTextInterface* text = row->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->text(0, -1), whole);
    QCOMPARE(text->characterCount(), whole.size());
    QCOMPARE(ReadByCharacter(row), pieces);
    // Backwards from the end, piece by piece, the same pieces.
    QStringList back;
    int start = 0;
    int end = 0;
    for (int offset = text->characterCount(); offset > 0; offset = start) {
      back.prepend(text->textBeforeOffset(offset, QAccessible::CharBoundary, &start, &end));
      if (end != offset) break;
    }
    QCOMPARE(back, pieces);
    // Offsets inside a name give the whole name.
    if (whole.contains(QStringLiteral("LF"))) {
      const int inside = static_cast<int>(whole.indexOf(QStringLiteral("LF"))) + 1;
      QCOMPARE(text->textAtOffset(inside, QAccessible::CharBoundary, &start, &end),
               QStringLiteral(" LF"));
    }
  }
};

QTEST_MAIN(SpeechTest)
#include "SpeechTest.moc"
