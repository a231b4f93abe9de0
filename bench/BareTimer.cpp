// The floor for an idle Qt program: a shown window of the terminal's size whose only work
// is a 50 ms timer ticking an empty slot, with Qt's defaults. Runs until it is killed.
//   bare_qt_timer [list] [tick]
// "list" puts a list (a scroll area) in the window: Qt then routes every event, the timer's
// included, past its gesture manager. "tick" makes the timer's slot do what the terminal's
// idle poll tick asks of the system: a status query and a read of an empty pseudo-terminal.
// Together they are the floor for any Qt window with a list that polls a device.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  QWidget window;
  window.resize(684, 577);
  if (arguments.contains(QStringLiteral("list"))) {
    auto* list = new QListWidget(&window);
    list->setGeometry(8, 96, 668, 473);
  }
  window.show();
  int device = -1;
  if (arguments.contains(QStringLiteral("tick"))) {
    const int controller = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) return 1;
    device = open(ptsname(controller), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (device < 0) return 1;
    termios raw{};  // raw with VMIN 0, as the terminal sets its devices
    if (tcgetattr(device, &raw) != 0) return 1;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(device, TCSANOW, &raw);
  }
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [device] {
    if (device < 0) return;
    int queued = 0;
    std::array<char, 2048> buffer;
    if (ioctl(device, FIONREAD, &queued) == 0) {
      [[maybe_unused]] const ssize_t n = read(device, buffer.data(), buffer.size());
    }
  });
  timer.start(50);
  return app.exec();
}
