// When the rows that arrive at a list's top are shown: at once after a quiet frame, once a
// frame while they pour in, and by a timer when no row follows. The clock is the test's; the
// event loop runs after each row as it does between poll ticks.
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
    // A block every 50 ms poll tick: every other tick shows two rows; the last waits.
    QTest::newRow("a stream of ticks")
        << Times{0, 50, 100, 150, 200, 250} << Shows{{0, 1}, {100, 2}, {200, 2}};
    QTest::newRow("a stream of 10 ms ticks")
        << Times{0, 10, 20, 30, 40, 50, 60, 70, 80, 90} << Shows{{0, 1}, {80, 8}};
    QTest::newRow("a reply after a stream ends")
        << Times{0, 50, 100, 1000} << Shows{{0, 1}, {100, 2}, {1000, 1}};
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

  void aRowThatNoOtherFollowsIsShownByTheTimer() {
    Arrivals rows;
    rows.At(0);
    rows.At(10);
    QCOMPARE(rows.Seen.size(), 1u);
    QVERIFY(rows.Pending.Any());
    QTRY_COMPARE_WITH_TIMEOUT(rows.Seen.size(), 2u, 5 * PendingRows::kLatestMs);
    QCOMPARE(rows.Seen.back().Rows, 1u);
    QVERIFY(!rows.Pending.Any());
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
