// The window's longest pause while "Save all" writes a list of 10 million rows (or ROWS
// from the environment) in the background: a 1 ms timer runs on the window's thread
// throughout, and the longest gap between two of its ticks is the longest time the window
// could not answer. Each gap is split, from the thread's scheduler statistics, into the
// thread's own CPU time, its wait for a processor (the machine's load) and the rest
// (blocked in the system). With "idle" it runs the timer as long without saving: the
// machine's own pauses.
//
//   build/bench/bench_save_rows [text|hex] [times] [idle] [file]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Fonts.h"
#include "lines/LineListBox.h"
#include "lines/RowSaver.h"
#include "lines/RowStamp.h"

namespace {

// This thread's CPU time and wait for a processor so far, in nanoseconds.
struct Sched {
  long long Cpu = 0;
  long long Wait = 0;
};
Sched ReadSched() {
  std::ifstream stat("/proc/thread-self/schedstat");
  Sched s;
  stat >> s.Cpu >> s.Wait;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  SaveOptions options;
  options.Hex = args.contains(QStringLiteral("hex"));
  options.Times = args.contains(QStringLiteral("times"));
  const bool idle = args.contains(QStringLiteral("idle"));
  QString path = QStringLiteral("/tmp/bench_save_rows.txt");
  for (const QString& arg : args.mid(1)) {
    if (arg.contains(u'/')) path = arg;
  }
  const std::size_t rows =
      std::getenv("ROWS") != nullptr ? std::strtoull(std::getenv("ROWS"), nullptr, 10) : 10000000;

  TLineListBox list(QStringLiteral("ОТВЕТ:"));
  list.setFont(FormFont(true));
  list.resize(684, 263);
  list.show();
  const std::string row(63, 'r');  // a typical reply line, as bench_line_list has it
  RowStamp stamp;
  stamp.Time = 1797163384300;
  for (std::size_t i = 0; i < rows; ++i) {
    stamp.Time += 50;  // a poll tick apart
    list.Insert(row, stamp.Pack());
    if (i % 4096 == 0) QApplication::processEvents();
  }
  QApplication::processEvents();

  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  Sched lastSched = ReadSched();
  Sched longestSched;
  qint64 longestEnd = 0;
  long ticks = 0;
  long over100 = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const qint64 gap = now - last;
    const Sched sched = ReadSched();
    if (gap > longest) {
      longest = gap;
      longestEnd = now;
      longestSched = {sched.Cpu - lastSched.Cpu, sched.Wait - lastSched.Wait};
    }
    lastSched = sched;
    if (gap > 100'000'000) ++over100;
    last = now;
    ++ticks;
  });
  bool saved = false;
  QString failure;
  clock.start();
  ticker.start();
  if (idle) {
    saved = true;
    QTimer::singleShot(10000, &app, &QApplication::quit);
  } else {
    RowSaver* saver = list.SaveRowsTo(path, options);
    QObject::connect(saver, &RowSaver::done, [&](bool ok, const QString& why) {
      saved = ok;
      failure = why;
      app.quit();
    });
  }
  app.exec();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const qint64 size = QFile(path).size();
  const char* what = idle ? "idle" : options.Hex ? "hex" : "text";
  std::printf(
      "rows %zu, %s%s: %s in %.2f s, %.1f MB; window ticks %ld; longest pause %.1f ms, "
      "ending %.2f s in (own CPU %.1f ms, waiting for a processor %.1f ms); "
      "pauses over 100 ms: %ld\n",
      rows, what, options.Times ? " with times" : "",
      saved ? "saved" : qPrintable("failed (" + failure + ")"), seconds,
      static_cast<double>(size) / 1e6, ticks, static_cast<double>(longest) / 1e6,
      static_cast<double>(longestEnd) / 1e9, static_cast<double>(longestSched.Cpu) / 1e6,
      static_cast<double>(longestSched.Wait) / 1e6, over100);
  QFile::remove(path);
  return saved ? 0 : 1;
}
