/*
 * Sets QT_XCB_NO_MITSHM to 1 unless the environment already sets it.
 */
#include "X11Images.h"

#include <QByteArray>

void SendImagesOverTheConnection() {
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
    qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}
