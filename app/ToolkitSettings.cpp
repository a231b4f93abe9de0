#include "ToolkitSettings.h"

#include <QByteArray>
#include <QtGlobal>

void ChooseToolkitSettings() {
  // With shared-memory images Qt waits for the X server (a round trip) before each paint
  // that touches what it handed over at the last flush. The newest row and the cursor are
  // painted at the same place every time, so every paint waited. Without them the changed
  // pixels go in the request itself, a few kilobytes a row, and the pixels are the same.
  // (Qt's own event loop in place of glib's, QT_NO_GLIB, measured no different.)
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
    qputenv("QT_XCB_NO_MITSHM", QByteArray("1"));
  }
}
