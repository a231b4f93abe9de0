// The floor for an idle Qt program: a shown window of the terminal's size whose only work
// is a 50 ms timer ticking an empty slot, with Qt's defaults. Runs until it is killed.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(684, 577);
  window.show();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [] {});
  timer.start(50);
  return app.exec();
}
