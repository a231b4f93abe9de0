// "Save all…": the rows as a file holds them, a large list written in the background, and a
// save that is cancelled or whose file fails (a file size limit stands in for a full disk)
// leaving no file under the chosen name and saying so.
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <string>

#include "ErrorBox.h"
#include "lines/LineListBox.h"
#include "lines/RowFileText.h"
#include "lines/RowSaver.h"
#include "lines/RowStamp.h"
#include "lines/SaveFileChoice.h"

namespace {

// 2026-12-13 12:03:04.300 UTC.
constexpr std::int64_t kStart = 1797163384300;

std::uint64_t At(std::int64_t ms) {
  RowStamp stamp;
  stamp.Time = ms;
  return stamp.Pack();
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The line with arrival index i, 60 bytes long.
std::string Line(std::size_t i) {
  std::string line = "row " + std::to_string(i) + " \x01\n";
  line.resize(60, '.');
  return line;
}

}  // namespace

class SaveRowsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QStringList boxes;

  QString PathOf(const QString& name) const { return dir.filePath(name); }
  // Nothing but `names` in the folder: no file left beside them.
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

  // Saves and waits for the end; true when saved.
  bool SaveAndWait(TLineListBox& list, const QString& path, SaveOptions options) {
    RowSaver* saver = list.SaveRowsTo(path, options);
    if (saver == nullptr) return false;
    std::optional<bool> saved;
    connect(saver, &RowSaver::done, this, [&](bool ok, const QString&) { saved = ok; });
    if (!QTest::qWaitFor([&] { return saved.has_value(); }, 60000)) return false;
    return *saved;
  }

 private slots:
  void initTestCase() {
    qputenv("TZ", "UTC");
    QVERIFY(dir.isValid());
    SetErrorBoxHook(
        [this](QMessageBox& box) { boxes << box.text() + " | " + box.informativeText(); });
  }
  void cleanupTestCase() { SetErrorBoxHook(nullptr); }
  void init() { boxes.clear(); }

  void aRowAsTheFileHoldsIt_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<bool>("isLine");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<bool>("times");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray reply("OK\xcf\xf0\x98\n\0", 7);  // "OKПр", 0x98, LF, NUL
    const QByteArray utf8 = QByteArray("OK\xd0\x9f\xd1\x80\xc2\x98\n\0", 10) + "\n";
    QTest::newRow("text: UTF-8, control bytes as themselves")
        << reply << qint64(kStart) << true << false << false << utf8;
    QTest::newRow("text with its time") << reply << qint64(kStart + 1212) << true << false << true
                                        << "2026-12-13 12:03:05.512 " + utf8;
    QTest::newRow("hex") << reply << qint64(kStart) << true << true << false
                         << QByteArray("4F 4B CF F0 98 0A 00\n");
    QTest::newRow("hex with its time")
        << reply << qint64(kStart + 7) << true << true << true
        << QByteArray("2026-12-13 12:03:04.307 4F 4B CF F0 98 0A 00\n");
    QTest::newRow("a row without a time has none")
        << QByteArray("x") << qint64(0) << true << false << true << QByteArray("x\n");
    QTest::newRow("the heading is text without a time")
        << QByteArray("\xce\xd2\xc2\xc5\xd2:") << qint64(0) << false << true << true
        << QByteArray("\xd0\x9e\xd0\xa2\xd0\x92\xd0\x95\xd0\xa2:\n");
    QTest::newRow("an empty row") << QByteArray() << qint64(kStart) << true << true << false
                                  << QByteArray("\n");
  }
  void aRowAsTheFileHoldsIt() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, time);
    QFETCH(bool, isLine);
    QFETCH(bool, hex);
    QFETCH(bool, times);
    QFETCH(QByteArray, expected);
    RowFileText format(SaveOptions{hex, times});
    std::string out;
    // Twice: the second of a row within the same second comes from what was kept.
    for (int i = 0; i < 2; ++i) {
      out.clear();
      format.Append(out, bytes.toStdString(), At(time), isLine);
      QCOMPARE(QByteArray::fromStdString(out), expected);
    }
  }

  // Many slices, newest first, heading first and the note last; nothing left beside it.
  void aLargeListIsSavedWholeInTheBackground() {
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    list.SetBudget(std::size_t{16} << 20);
    const std::size_t lines = 300000;
    for (std::size_t i = 0; i < lines; ++i)
      list.Insert(Line(i), At(kStart + static_cast<std::int64_t>(i)));
    QVERIFY(list.Store().LetGo() > 0);
    const std::size_t kept = list.Store().LineCount();
    std::string expected = "\xd0\x9e\xd0\xa2\xd0\x92\xd0\x95\xd0\xa2:\n";
    for (std::size_t i = lines; i-- > lines - kept;) expected += Line(i) + "\n";
    expected +=
        "[" + std::to_string(list.Store().LetGo()) + " rows were let go to stay within memory]\n";
    QVERIFY(expected.size() > 4 * RowSaver::kSliceBytes);

    const QString path = PathOf("large.txt");
    QVERIFY(SaveAndWait(list, path, SaveOptions{}));
    QCOMPARE(ReadAll(path), QByteArray::fromStdString(expected));
    QCOMPARE(Files(), QStringList{"large.txt"});
    QVERIFY(boxes.isEmpty());
    QFile::remove(path);
  }

  // Rows that arrive while saving are not in the file; it is the list as it stood.
  void rowsArrivingMeanwhileAreLeftOut() {
    TLineListBox list(QStringLiteral("H"));
    for (int i = 0; i < 50000; ++i) list.Insert("a");
    const QString path = PathOf("meanwhile.txt");
    RowSaver* saver = list.SaveRowsTo(path, SaveOptions{});
    QVERIFY(saver != nullptr);
    QCOMPARE(list.SaveRowsTo(path, SaveOptions{}), nullptr);  // one at a time
    bool ended = false;
    connect(saver, &RowSaver::done, this, [&] { ended = true; });
    for (int i = 0; i < 100; ++i) list.Insert("b");
    QVERIFY(QTest::qWaitFor([&] { return ended; }, 60000));
    const QByteArray saved = ReadAll(path);
    QCOMPARE(saved.count('b'), 0);
    QCOMPARE(saved.count('a'), 50000);
    QFile::remove(path);
  }

  void aCancelledSaveLeavesTheOldFileAndSaysSo() {
    TLineListBox list(QStringLiteral("H"));
    list.show();
    for (int i = 0; i < 1000000; ++i) list.Insert("0123456789012345678901234567890123456789");
    const QString path = PathOf("cancelled.txt");
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("what was there");
    }
    RowSaver* saver = list.SaveRowsTo(path, SaveOptions{true, true});
    QVERIFY(saver != nullptr);
    bool ended = false;
    bool savedAnyway = true;
    connect(saver, &RowSaver::done, this, [&](bool saved) {
      ended = true;
      savedAnyway = saved;
    });
    // The dialog's Cancel, as the operator presses it.
    auto* progress = list.findChild<QProgressDialog*>();
    QVERIFY(progress != nullptr);
    QApplication::processEvents();
    auto* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    cancel->click();
    QVERIFY(QTest::qWaitFor([&] { return ended; }, 60000));
    QVERIFY(!savedAnyway);
    QCOMPARE(ReadAll(path), QByteArray("what was there"));
    QCOMPARE(Files(), QStringList{"cancelled.txt"});
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains("cancelled.txt") && boxes[0].contains("cancelled"),
             qPrintable(boxes[0]));
    QFile::remove(path);
  }

  // The window closed during a save: the save is given up and leaves nothing behind.
  void aListGoneDuringASaveLeavesNoFile() {
    const QString path = PathOf("gone.txt");
    {
      TLineListBox list(QStringLiteral("H"));
      for (int i = 0; i < 500000; ++i) list.Insert("0123456789012345678901234567890123456789");
      QVERIFY(list.SaveRowsTo(path, SaveOptions{true, false}) != nullptr);
      QApplication::processEvents();
    }
    QApplication::processEvents();
    QCOMPARE(Files(), QStringList{});
    QVERIFY(boxes.isEmpty());
  }

  // A file that cannot grow (a full disk, here a file size limit) fails the save: nothing
  // half-written under the name, and an error box says why.
  void aFailingFileLeavesNothingUnderTheName_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("a new file") << false;
    QTest::newRow("over an old one") << true;
  }
  void aFailingFileLeavesNothingUnderTheName() {
    QFETCH(bool, existing);
    TLineListBox list(QStringLiteral("H"));
    for (int i = 0; i < 100000; ++i) list.Insert("0123456789012345678901234567890123456789");
    const QString path = PathOf("full.txt");
    if (existing) {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("what was there");
    }
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limit = before;
    limit.rlim_cur = 256 * 1024;
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the program
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool saved = SaveAndWait(list, path, SaveOptions{});
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
    QVERIFY(!saved);
    QCOMPARE(ReadAll(path), existing ? QByteArray("what was there") : QByteArray("<none>"));
    QCOMPARE(Files(), existing ? QStringList{"full.txt"} : QStringList{});
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains("full.txt") && !boxes[0].endsWith("Unknown error"),
             qPrintable(boxes[0]));
    QFile::remove(path);
  }

  // "Save all…" from the menu: the chosen file, times as chosen, hex as the list shows.
  void saveAllFromTheMenuWritesAsTheListShows() {
    TLineListBox list(QStringLiteral("H"));
    list.show();
    list.Insert("AB", At(kStart));
    list.Insert("C", At(kStart + 1));
    const QString path = PathOf("menu.txt");
    SetSaveFileChoiceHook([&] { return SaveFileChoice{path, true}; });
    list.SetHexadecimal(true);
    QAction* save = nullptr;
    for (QAction* action : list.ContextMenu()->actions()) {
      if (action->text() == QStringLiteral("Save all…")) save = action;
    }
    QVERIFY(save != nullptr);
    save->trigger();
    SetSaveFileChoiceHook(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(
        ReadAll(path), QByteArray("H\n2026-12-13 12:03:04.301 43\n2026-12-13 12:03:04.300 41 42\n"),
        60000);
    QFile::remove(path);
  }
};

QTEST_MAIN(SaveRowsTest)
#include "SaveRowsTest.moc"
