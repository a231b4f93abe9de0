// When the rows that arrive at a list's top are shown: at once after a quiet frame, once a
// frame while they pour in (a wider frame once rows have waited for one), and by a timer
// when no row follows. The clock is the test's; the event loop runs after each row as it
// does between poll ticks.
#include <QCoreApplication>
#include <QTest>
#include <cstdint>
#include <utility>
#include <vector>

#include "lines/PendingRows.h"

namespace {

struct Shown {
  std::int64_t At;
  std::size_t Rows;
  bool operator==(const Shown&) const = default;
};

using Times = std::vector<std::int64_t>;
using Shows = std::vector<Shown>;

// Rows arrive at the given times, the event loop running after each.
struct Arrivals {
  std::int64_t Now = 0;
  Shows Seen;
  bool Stale = false;
  PendingRows Pending{[this](std::size_t rows, bool stale) {
                        Seen.push_back({Now, rows});
                        Stale = stale;
                      },
                      [this] { return Now; }};

  void At(std::int64_t time) {
    Now = time;
    Pending.Add();
    QCoreApplication::processEvents();
  }
};

}  // namespace

Q_DECLARE_METATYPE(Times)
Q_DECLARE_METATYPE(Shows)

namespace QTest {
template <>
char* toString(const Shows& shows) {
  QByteArray text;
  for (const Shown& shown : shows)
    text += QByteArray::number(shown.Rows) + "@" + QByteArray::number(shown.At) + " ";
  return qstrdup(text.constData());
}
}  // namespace QTest

class PendingRowsTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsAreShownAtOnceAfterAQuietFrameAndOnceAFrameWhileTheyPourIn_data() {
    QTest::addColumn<Times>("arrivals");
    QTest::addColumn<Shows>("shown");
    QTest::newRow("a lone row") << Times{0} << Shows{{0, 1}};
    QTest::newRow("rows a frame apart") << Times{0, 80, 500} << Shows{{0, 1}, {80, 1}, {500, 1}};
    // A block every 50 ms poll tick: the first frame shows two rows, the wider frames after
    // it three; the last row waits.
    QTest::newRow("a stream of ticks") << Times{0, 50, 100, 150, 200, 250, 300, 350, 400, 450}
                                       << Shows{{0, 1}, {100, 2}, {250, 3}, {400, 3}};
    QTest::newRow("a stream of 10 ms ticks")
        << Times{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 200, 210}
        << Shows{{0, 1}, {80, 8}, {210, 3}};
    // Each answer comes after its frame is up, with none waiting: none waits.
    QTest::newRow("ten answers a second")
        << Times{0, 100, 200, 300} << Shows{{0, 1}, {100, 1}, {200, 1}, {300, 1}};
    QTest::newRow("a reply after a stream ends")
        << Times{0, 50, 100, 1000, 1080} << Shows{{0, 1}, {100, 2}, {1000, 1}, {1080, 1}};
    // After a wide frame, a row that comes when it is up with none waiting narrows it again.
    QTest::newRow("a stream that slows down")
        << Times{0, 50, 100, 230, 310, 390}
        << Shows{{0, 1}, {100, 2}, {230, 1}, {310, 1}, {390, 1}};
    QTest::newRow("a clock set back") << Times{1000, 10} << Shows{{1000, 1}, {10, 1}};
  }
  void rowsAreShownAtOnceAfterAQuietFrameAndOnceAFrameWhileTheyPourIn() {
    QFETCH(Times, arrivals);
    QFETCH(Shows, shown);
    Arrivals rows;
    for (const std::int64_t time : arrivals) rows.At(time);
    QCOMPARE(rows.Seen, shown);
  }

  // Several rows in one pass (packets, a send and its reply): the first is shown in the call
  // that adds it, the others within the next frame.
  void rowsOfOnePassAfterTheFirstWaitForTheNextFrame() {
    Arrivals rows;
    rows.Pending.Add();
    QCOMPARE(rows.Seen, (Shows{{0, 1}}));
    rows.Pending.Add();
    rows.Pending.Add();
    QVERIFY(rows.Pending.Any());
    rows.At(80);
    QCOMPARE(rows.Seen, (Shows{{0, 1}, {80, 3}}));
    QVERIFY(!rows.Pending.Any());
  }

  // The timer's showing ends a stream: the next row is held to the narrow frame again.
  void aRowThatNoOtherFollowsIsShownByTheTimer() {
    Arrivals rows;
    rows.At(0);
    rows.At(10);
    rows.At(80);
    QCOMPARE(rows.Pending.FrameMs(), PendingRows::kPouringFrameMs);
    rows.At(90);
    QCOMPARE(rows.Seen.size(), 2u);
    QVERIFY(rows.Pending.Any());
    QTRY_COMPARE_WITH_TIMEOUT(rows.Seen.size(), 3u, 5 * PendingRows::kLatestMs);
    QCOMPARE(rows.Seen.back().Rows, 1u);
    QVERIFY(!rows.Pending.Any());
    QCOMPARE(rows.Pending.FrameMs(), PendingRows::kFrameMs);
  }

  void aPaintInBetweenMakesTheRowsStale() {
    Arrivals rows;
    rows.At(0);
    QVERIFY(!rows.Stale);
    rows.At(10);
    rows.Pending.Painted(false);
    rows.At(80);
    QCOMPARE(rows.Seen, (Shows{{0, 1}, {80, 2}}));
    QVERIFY(rows.Stale);
  }

  // Every row below the heading drawn where it stands: only the rows after it are shifted,
  // and the flush still comes for the scroll bars.
  void aPaintOfEveryRowShowsThePendingOnes() {
    Arrivals rows;
    rows.At(0);
    rows.At(10);
    rows.Pending.Painted(true);
    QVERIFY(rows.Pending.Any());
    rows.At(80);
    QCOMPARE(rows.Seen, (Shows{{0, 1}, {80, 1}}));
    QVERIFY(!rows.Stale);
    rows.At(90);
    rows.Pending.Painted(true);
    QTRY_COMPARE_WITH_TIMEOUT(rows.Seen.size(), 3u, 5 * PendingRows::kLatestMs);
    QCOMPARE(rows.Seen.back().Rows, 0u);
    QVERIFY(!rows.Stale);
  }

  void droppedRowsAreNotShownAgain() {
    Arrivals rows;
    rows.At(0);
    rows.At(10);  // waiting for its frame
    QVERIFY(rows.Pending.Drop());
    QVERIFY(!rows.Pending.Any());
    QTest::qWait(2 * PendingRows::kLatestMs);
    QCOMPARE(rows.Seen, (Shows{{0, 1}}));
    QVERIFY(!rows.Pending.Drop());
  }
};

QTEST_GUILESS_MAIN(PendingRowsTest)
#include "PendingRowsTest.moc"
