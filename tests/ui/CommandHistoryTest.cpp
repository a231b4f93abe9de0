// Up and Down in the command line walk the commands sent, newest first, from the request
// list, through key presses on the window.
#include <QLineEdit>
#include <QtTest>

#include "FakeCommApi.h"
#include "MainWindowFixture.h"
#include "SpeedButton.h"
#include "UnMain.h"
#include "lines/LineListBox.h"

class CommandHistoryTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(MakeMainWindow());
    QTest::mouseClick(win->BtnPortOn, Qt::LeftButton);
    QVERIFY(win->COMPort->IsPortOpen());
    win->EdtSend->setFocus();
  }
  void cleanup() { DestroyMainWindow(); }

  // Commands are sent in order, then the draft is typed; each key of `keys` (U: Up,
  // D: Down, R: Return, any other character: typed) leaves the text of `shown`.
  void upAndDownWalkTheCommandsSent_data() {
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("draft");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("newest first, then back to the draft")
        << QStringList{"a", "b", "c"} << "dr"
        << "UUUUDDDD" << QStringList{"c", "b", "a", "a", "b", "c", "dr", "dr"};
    QTest::newRow("a command sent again and again is one step")
        << QStringList{"a", "b", "b", "b"} << ""
        << "UUD" << QStringList{"b", "a", "b"};
    QTest::newRow("the command still shown after sending is passed over")
        << QStringList{"a", "b"} << ""
        << "" << QStringList{};
    QTest::newRow("nothing sent: nothing to walk") << QStringList{} << "x"
                                                   << "UD" << QStringList{"x", "x"};
    QTest::newRow("an edited command sent is added anew, and the walk starts again")
        << QStringList{"a", "b"} << ""
        << "UU2RUU" << QStringList{"b", "a", "a2", "a2", "b", "a"};
    QTest::newRow("Down before Up changes nothing") << QStringList{"a"} << "typed"
                                                    << "DU" << QStringList{"typed", "a"};
  }
  void upAndDownWalkTheCommandsSent() {
    QFETCH(QStringList, sent);
    QFETCH(QString, draft);
    QFETCH(QString, keys);
    QFETCH(QStringList, shown);
    for (const QString& command : sent) {
      win->EdtSend->setText(command);
      QTest::keyClick(win->EdtSend, Qt::Key_Return);
    }
    QCOMPARE(win->LBSend->RowCount(), static_cast<std::size_t>(sent.size() + 1));
    win->EdtSend->setText(draft);
    QStringList seen;
    for (const QChar key : keys) {
      if (key == u'U') {
        QTest::keyClick(win->EdtSend, Qt::Key_Up);
      } else if (key == u'D') {
        QTest::keyClick(win->EdtSend, Qt::Key_Down);
      } else if (key == u'R') {
        QTest::keyClick(win->EdtSend, Qt::Key_Return);
      } else {
        QTest::keyClicks(win->EdtSend, QString(key));
      }
      seen << win->EdtSend->text();
    }
    QCOMPARE(seen, shown);
    // The request list is the history: sending through the walk added rows, nothing else.
    QCOMPARE(win->LBSend->RowCount(), static_cast<std::size_t>(sent.size() + keys.count(u'R') + 1));
  }
};

QTEST_MAIN(CommandHistoryTest)
#include "CommandHistoryTest.moc"
