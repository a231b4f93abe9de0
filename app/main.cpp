// The program: the platform's services, the program-wide settings, then the main window, the
// three dialogs and the event loop. Closing the main window ends the loop; destroying it
// closes an open port.
#include <QApplication>

#include "CursorBlinkTimeout.h"
#include "UnConfig.h"
#include "UnMain.h"
#include "UnMaster.h"
#include "UnSetUp.h"
#include "X11Images.h"
#include "qt/SystemCommApi.h"
#include "qt/TracingCommApi.h"

int main(int argc, char* argv[]) {
  SendImagesOverTheConnection();
  QApplication app(argc, argv);
  // Made first and destroyed last: the driver reaches its device and timer through it.
  SystemCommApi system;
  // Every window's text cursors stop blinking a while after the last input; made here, not
  // by a window, because it changes the application's blink period for all of them.
  CursorBlinkTimeout blinkTimeout(nullptr);
  // Every device call, traced once "varmo.port.debug" is switched on (QT_LOGGING_RULES).
  TracingCommApi traced(system);
  TFrmMain frmMain(traced);
  FrmMain = &frmMain;
  TFrmSetUp frmSetUp;
  FrmSetUp = &frmSetUp;
  TFrmConfig frmConfig;
  FrmConfig = &frmConfig;
  TFrmMaster frmMaster;
  FrmMaster = &frmMaster;
  frmMain.show();
  const int result = app.exec();
  FrmMaster = nullptr;
  FrmConfig = nullptr;
  FrmSetUp = nullptr;
  FrmMain = nullptr;
  return result;
}
