/*
 * Builds the configuration command from numbers, given directly or read from the wizard's address
 * spinner and its speed and checksum lists.
 */
#include "ModuleCommand.h"

#include "ComboList.h"
#include "UnMaster.h"
#include "UpDown.h"

namespace {
QString Hex2(int value) {
  // Only the low byte is kept: 300 gives "2C", 5 gives "05".
  return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}
}  // namespace

QString ModuleConfigCommand(int address, int rateCode, int checksumPosition) {
  return QStringLiteral("%00") + Hex2(address) + QStringLiteral("0Z") + Hex2(rateCode) +
         (checksumPosition == 0 ? QStringLiteral("00") : QStringLiteral("40"));
}

QString ModuleCommandFrom(const TFrmMaster& wizard) {
  return ModuleConfigCommand(wizard.UpDown->Position(), wizard.CBSpeed->Position(),
                             wizard.CBCtrlSum->Position());
}
