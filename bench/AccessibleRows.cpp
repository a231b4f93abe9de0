// Heap memory per row of a line list, with whatever accessibility bridge the platform has
// running or none: rows are inserted as replies arrive, each announced to a listening
// client, which reads it. Run by bench/accessible_rows.sh with and without the bridge.
//   accessible_rows ROWS
#include <malloc.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Fonts.h"
#include "lines/LineListBox.h"

namespace {
long HeapInUse() { return static_cast<long>(mallinfo2().uordblks + mallinfo2().hblkhd); }
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const long rows = argc > 1 ? std::atol(argv[1]) : 200000;
  TLineListBox list(QStringLiteral("ОТВЕТ:"));
  list.setFont(FormFont(true));
  list.resize(684, 263);
  list.show();
  // Give a bridge time to connect and register the window before measuring.
  for (int i = 0; i < 50; ++i) {
    QApplication::processEvents();
    usleep(20000);
  }
  const std::string row = "reply 0123456789";  // a short reply, as a module gives
  const long before = HeapInUse();
  for (long i = 0; i < rows; ++i) {
    list.Insert(row);
    if (i % 256 == 0) QApplication::processEvents();
  }
  QApplication::processEvents();
  const double perRow = static_cast<double>(HeapInUse() - before) / static_cast<double>(rows);
  std::printf("accessibility %s: %.1f heap bytes per row of %zu bytes (%ld rows)\n",
              QAccessible::isActive() ? "on" : "off", perRow, row.size(), rows);
  return 0;
}
