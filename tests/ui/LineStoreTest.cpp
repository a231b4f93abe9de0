// The line store within its memory budget: the oldest lines go a chunk at a time, the rows
// kept stay exact, the heading stays row 0, a last row says how many went, and an
// allocation that fails costs a line, never the program.
#include <QtTest>
#include <cstdlib>
#include <new>
#include <string>

#include "lines/LineStore.h"

namespace {

// Allocations of a whole chunk or more fail while this is set.
bool failBigAllocations = false;

// The line with arrival index i: its number, then filler to a length that varies, so that
// lines run across chunk boundaries.
std::string LineNumber(std::size_t i, std::size_t length) {
  std::string line = std::to_string(i) + ":";
  line.resize(std::max(line.size(), length), static_cast<char>('a' + i % 26));
  return line;
}

}  // namespace

void* operator new(std::size_t size) {
  if (failBigAllocations && size >= LineStore::kArenaChunk / 2) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

class LineStoreTest : public QObject {
  Q_OBJECT

  // The kept rows are exactly the newest lines, newest first, and the note counts the rest.
  static void CheckKeptLines(const LineStore& store, std::size_t inserted,
                             std::size_t (*length)(std::size_t)) {
    const std::size_t kept = store.LineCount();
    QCOMPARE(kept + store.LetGo(), std::uint64_t{inserted});
    QCOMPARE(store.Row(0), std::string("HEAD"));
    for (std::size_t row : {std::size_t{1}, kept / 2 + 1, kept}) {
      const std::size_t line = inserted - row;
      QCOMPARE(store.Row(row), LineNumber(line, length(line)));
    }
    if (store.LetGo() > 0) {
      QCOMPARE(store.RowCount(), kept + 2);
      QCOMPARE(store.Row(kept + 1),
               "[" + std::to_string(store.LetGo()) + " rows were let go to stay within memory]");
    } else {
      QCOMPARE(store.RowCount(), kept + 1);
    }
  }

 private slots:
  void theOldestLinesGoWhenTheBudgetIsReached_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("long lines across chunks") << 0;
    QTest::newRow("empty lines: the offsets weigh most") << 1;
    QTest::newRow("mixed") << 2;
  }
  void theOldestLinesGoWhenTheBudgetIsReached() {
    QFETCH(int, kind);
    static int which;
    which = kind;
    auto length = +[](std::size_t i) -> std::size_t {
      switch (which) {
        case 0:
          return 700 + i % 900;
        case 1:
          return 0;
        default:
          return i % 7 == 0 ? 3000 : i % 5;
      }
    };
    LineStore store("HEAD", 0);  // the smallest budget
    QCOMPARE(store.Budget(), LineStore::kSmallestBudget);
    const std::size_t inserted = kind == 1 ? 600000 : 40000;
    std::size_t mostReserved = 0;
    for (std::size_t i = 0; i < inserted; ++i) {
      QVERIFY(store.Insert(LineNumber(i, length(i))));
      mostReserved = std::max(mostReserved, store.BytesReserved());
    }
    QVERIFY(store.LetGo() > 0);
    // Within the budget, give or take the one chunk an insert may add past it.
    QVERIFY2(mostReserved <= store.Budget() + LineStore::kArenaChunk,
             qPrintable(QString::number(mostReserved)));
    CheckKeptLines(store, inserted, length);
  }

  void aLargeBudgetKeepsEverything() {
    LineStore store("HEAD", std::size_t{1} << 30);
    auto length = +[](std::size_t i) -> std::size_t { return i % 100; };
    for (std::size_t i = 0; i < 50000; ++i) store.Insert(LineNumber(i, length(i)));
    QCOMPARE(store.LetGo(), std::uint64_t{0});
    CheckKeptLines(store, 50000, length);
  }

  void aFailedAllocationLetsOlderLinesGoThenTheNewOne() {
    LineStore store("HEAD", std::size_t{1} << 30);
    auto length = +[](std::size_t) -> std::size_t { return 1000; };
    std::size_t i = 0;
    for (; i < 3000; ++i) store.Insert(LineNumber(i, length(i)));  // about three chunks
    failBigAllocations = true;
    std::size_t refused = 0;
    for (std::size_t k = 0; k < 3000; ++k) {
      if (store.Insert(LineNumber(i, length(i)))) {
        ++i;
      } else {
        ++refused;
      }
    }
    failBigAllocations = false;
    QVERIFY(refused > 0);
    // Older lines went first to make room; whatever is kept is whole and newest first.
    QCOMPARE(store.LineCount() + store.LetGo(), std::uint64_t{i + refused});
    for (std::size_t row = 1; row <= store.LineCount(); ++row) {
      QCOMPARE(store.Row(row), LineNumber(i - row, 1000));
    }
    QVERIFY(store.Insert("after"));
    QCOMPARE(store.Row(1), std::string("after"));
  }
};

QTEST_APPLESS_MAIN(LineStoreTest)
#include "LineStoreTest.moc"
