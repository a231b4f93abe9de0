// One insert into a line list plus the repaint it causes, at 1 thousand, 1 million and
// 10 million rows, of plain text, of text mixed with control bytes (drawn as marks) and
// in the hexadecimal view;
// what a row costs in memory; and the painting of a full screen of reply rows.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

#include "FakeCommApi.h"
#include "Fonts.h"
#include "UnMain.h"
#include "lines/LineListBox.h"

namespace {

// A typical reply line: 63 bytes, or ROW_BYTES from the environment.
const std::string kRow(std::getenv("ROW_BYTES") != nullptr ? std::atoi(std::getenv("ROW_BYTES"))
                                                           : 63,
                       'r');

// A reply of the same length with a control byte in every four: the marks' share.
const std::string kControlRow = [] {
  std::string row;
  const char pattern[] = {'O', 'K', '\n', 'a', '\0', '1', '\x1b', 'b', '\t', 'c', '\x7f', 'd'};
  for (std::size_t i = 0; i < kRow.size(); ++i) row += pattern[i % sizeof pattern];
  return row;
}();

// Bytes in use on the heap (what the process holds, not what the allocator keeps).
long HeapInUse() { return static_cast<long>(mallinfo2().uordblks + mallinfo2().hblkhd); }

// A shown list filled once with `rows` lines; filling ten million takes a while, so each
// size is built only once however often the benchmark library calls the function.
struct Filled {
  std::unique_ptr<TLineListBox> list;
  double bytesPerRow = 0;
};

std::map<std::tuple<std::size_t, const std::string*, bool>, Filled> lists;

Filled& ListOf(std::size_t rows, const std::string& row = kRow, bool hex = false) {
  Filled& filled = lists[{rows, &row, hex}];
  if (!filled.list) {
    filled.list = std::make_unique<TLineListBox>(QStringLiteral("ОТВЕТ:"));
    filled.list->SetHexadecimal(hex);
    filled.list->setFont(FormFont(true));  // as the main window's lists have it
    filled.list->resize(684, 263);
    filled.list->show();
    QApplication::processEvents();
    const long before = HeapInUse();
    for (std::size_t i = 0; i < rows; ++i) {
      filled.list->Insert(row);
      // The event loop runs between poll ticks; without it Qt's posted events pile up.
      if (i % 4096 == 0) QApplication::processEvents();
    }
    QApplication::processEvents();
    filled.bytesPerRow = static_cast<double>(HeapInUse() - before) / static_cast<double>(rows);
  }
  return filled;
}

void BM_InsertAndRepaint(benchmark::State& state) {
  Filled& filled = ListOf(static_cast<std::size_t>(state.range(0)));
  TLineListBox& list = *filled.list;
  list.verticalScrollBar()->setValue(0);
  for (auto _ : state) {
    list.Insert(kRow);
    QApplication::processEvents();  // paints what the insert left to paint
  }
  state.counters["heap_bytes_per_row"] = filled.bytesPerRow;
  state.counters["row_bytes"] = static_cast<double>(kRow.size());
}
BENCHMARK(BM_InsertAndRepaint)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);

// The same in the hexadecimal view: three glyphs' width a byte, as fast as text.
void BM_InsertAndRepaintHex(benchmark::State& state) {
  Filled& filled = ListOf(static_cast<std::size_t>(state.range(0)), kRow, true);
  TLineListBox& list = *filled.list;
  list.verticalScrollBar()->setValue(0);
  for (auto _ : state) {
    list.Insert(kRow);
    QApplication::processEvents();
  }
  state.counters["heap_bytes_per_row"] = filled.bytesPerRow;
}
BENCHMARK(BM_InsertAndRepaintHex)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);

void BM_InsertAndRepaintWithControlBytes(benchmark::State& state) {
  Filled& filled = ListOf(static_cast<std::size_t>(state.range(0)), kControlRow);
  TLineListBox& list = *filled.list;
  list.verticalScrollBar()->setValue(0);
  for (auto _ : state) {
    list.Insert(kControlRow);
    QApplication::processEvents();
  }
  state.counters["heap_bytes_per_row"] = filled.bytesPerRow;
}
BENCHMARK(BM_InsertAndRepaintWithControlBytes)
    ->Arg(1000)
    ->Arg(1000000)
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);

// Several rows arriving between two paints, as a poll tick that brings several replies
// does: each insert, then the event loop runs (twice: the rows are shifted, then painted).
// Not inlined, so that callgrind can count its instructions alone:
// --toggle-collect='(anonymous namespace)::InsertThenRepaint*'.
[[gnu::noinline]] void InsertThenRepaint(TLineListBox& list, const std::string& row, int rows) {
  for (int i = 0; i < rows; ++i) list.Insert(row);
  QApplication::processEvents();
  QApplication::processEvents();
}

void BM_InsertSeveralThenRepaint(benchmark::State& state) {
  TLineListBox& list = *ListOf(1000).list;
  list.verticalScrollBar()->setValue(0);
  QApplication::processEvents();
  for (auto _ : state) InsertThenRepaint(list, kRow, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_InsertSeveralThenRepaint)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// The same while the operator reads further down: the rows in view do not change.
void BM_InsertWhileScrolledAway(benchmark::State& state) {
  TLineListBox& list = *ListOf(static_cast<std::size_t>(state.range(0))).list;
  list.SelectRow(500);
  QApplication::processEvents();
  for (auto _ : state) {
    list.Insert(kRow);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_InsertWhileScrolledAway)
    ->Arg(1000000)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// The same insert at the top with the scroll bars brought up to date at once: the cost of
// one catch-up of a range that changed, the bar's repaint included. While rows pour in at
// the top the list lets the range lag instead (see the ones of BM_InsertAndRepaint).
void BM_InsertAndUpdateScrollBars(benchmark::State& state) {
  TLineListBox& list = *ListOf(static_cast<std::size_t>(state.range(0))).list;
  list.verticalScrollBar()->setValue(0);
  QApplication::processEvents();
  for (auto _ : state) {
    list.Insert(kRow);
    list.UpdateScrollBars();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_InsertAndUpdateScrollBars)
    ->Arg(1000)
    ->Arg(1000000)
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);

// Painting every row in view of a full list, as after a resize or a page of scrolling:
// replies of an eight-channel analog module, each ended by a carriage return.
void BM_PaintRowsInView(benchmark::State& state) {
  static const std::string reply = ">+05.123+04.997+00.000+10.000+07.250+03.100+00.010+09.999\r";
  TLineListBox& list = *ListOf(1000, reply).list;
  list.verticalScrollBar()->setValue(0);
  QApplication::processEvents();
  QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) list.viewport()->render(&image);
  state.counters["rows"] = static_cast<double>(list.RowsInView());
}
BENCHMARK(BM_PaintRowsInView)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Copying every row of a list of ten million: bounded by kCopyLimit characters, so it
// costs the same as at a quarter of a million rows.
void BM_CopyAllRows(benchmark::State& state) {
  TLineListBox& list = *ListOf(static_cast<std::size_t>(state.range(0))).list;
  for (auto _ : state) list.CopyAllRows();
}
BENCHMARK(BM_CopyAllRows)->Arg(10000000)->Iterations(5)->Unit(benchmark::kMillisecond);

// A reply block through the main window's handler into its reply list, with the painting
// and flushing of the whole window that follows, as one poll tick brings it.
void BM_MainWindowReply(benchmark::State& state) {
  FakeCommApi api;
  TFrmMain window(api);
  window.show();
  window.COMPort->OpenPort();
  QApplication::processEvents();
  for (auto _ : state) {
    api.Arrive(kRow);
    api.Tick();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_MainWindowReply)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  lists.clear();  // widgets go before the application
  return 0;
}
