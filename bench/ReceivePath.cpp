// The terminal's real window, driver and termios layer reading COM1 of the port-link folder
// (XDG_CONFIG_HOME), as an operator leaves it: the port on and the cursor in the command
// line. bench/receive_path.sh measures its CPU from outside, next to other readers of the
// same stream. The first SIGUSR1 marks the start of the measurement, the second ends the
// run: it then prints the rows and bytes shown since the start, the memory growth per
// megabyte shown, the last row received and whether the screen shows the list as it
// stands. The signals are awaited on a thread of their own, so the event loop watches only
// what the program's own loop watches.
//   receive_path [packets]
// "packets": the driver cuts the input into packets that nobody handles, so the same bytes
// are read but no row is shown; the difference is what the window costs. POLL_MS sets the
// polling delay as the buffer dialog would (50 ms when unset); NO_BLINK keeps every text
// cursor from blinking, to show what the blink costs.
#include <pthread.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "CursorBlinkTimeout.h"
#include "SpeedButton.h"
#include "UnMain.h"
#include "X11Images.h"
#include "lines/LineListBox.h"
#include "qt/SystemCommApi.h"
#include "qt/TracingCommApi.h"

namespace {

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

std::size_t BytesShown(const TLineListBox& list) {
  std::size_t total = 0;
  for (std::size_t row = 1; row < list.RowCount(); ++row) total += list.Store().Row(row).size();
  return total;
}

// The list's rows as the X server holds them against the list painted afresh: a row that
// arrived but was never painted, or painted at the wrong place, shows as a difference.
bool ScreenShowsList(TFrmMain& window, const TLineListBox& list) {
  QWidget* viewport = list.viewport();
  const QPoint at = viewport->mapTo(&window, QPoint(0, 0));
  const QImage onScreen =
      window.screen()
          ->grabWindow(window.winId(), at.x(), at.y(), viewport->width(), viewport->height())
          .toImage()
          .convertToFormat(QImage::Format_RGB32);
  const QImage painted = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
  return onScreen == painted;
}

std::string Printable(const std::string& row) {
  std::string text = row;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // Blocked before Qt starts its threads, so that only the waiter below takes SIGUSR1.
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
  SendImagesOverTheConnection();
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsSet("NO_BLINK")) QApplication::setCursorFlashTime(0);
  CursorBlinkTimeout blinkTimeout(nullptr);  // as the program's main makes it
  const bool packets = app.arguments().contains(QStringLiteral("packets"));

  SystemCommApi system;
  TracingCommApi traced(system);  // composed as the program composes it, so its cost counts
  TFrmMain window(traced);
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) std::fprintf(stderr, "the window is not active\n");
  window.BtnPortOn->click();
  if (!window.COMPort->IsPortOpen()) {
    std::fprintf(stderr, "could not open COM1 of the port-link folder\n");
    return 1;
  }
  // Where an operator leaves the focus: in the command line, its cursor blinking.
  window.EdtSend->setFocus();
  if (packets) window.COMPort->SetPacketSize(64);
  if (qEnvironmentVariableIsSet("POLL_MS")) {
    window.COMPort->SetComPortPollingDelay(
        static_cast<std::uint16_t>(qEnvironmentVariableIntValue("POLL_MS")));
  }
  std::printf("ready\n");
  std::fflush(stdout);

  long rss0 = 0;
  std::size_t shown0 = 0, rows0 = 0;
  int marks = 0;
  const auto mark = [&] {
    if (++marks == 1) {
      rss0 = ResidentBytes();
      shown0 = BytesShown(*window.LBRec);
      rows0 = window.LBRec->RowCount();
      return;
    }
    const long grown = ResidentBytes() - rss0;
    const std::size_t shown = BytesShown(*window.LBRec) - shown0;
    std::printf("rows %zu  bytes shown %zu\n", window.LBRec->RowCount() - rows0, shown);
    if (shown > 0) {
      std::printf("memory growth %.3f MB per MB shown (%ld bytes for %zu)\n",
                  static_cast<double>(grown) / static_cast<double>(shown), grown, shown);
      std::printf("last %s\n", Printable(window.LBRec->Store().Row(1)).c_str());
    } else {
      std::printf("memory growth %ld bytes\n", grown);
    }
    std::printf("screen %s\n", ScreenShowsList(window, *window.LBRec) ? "matches" : "differs");
    std::fflush(stdout);
    app.quit();
  };
  // Each signal runs the mark on the main thread; the waiter ends after the second.
  std::thread([&app, &mark, usr1] {
    for (int n = 0; n < 2; ++n) {
      int signal = 0;
      if (sigwait(&usr1, &signal) != 0) return;
      QMetaObject::invokeMethod(&app, mark, Qt::QueuedConnection);
    }
  }).detach();
  return app.exec();
}
