// The checks of glyphs and marks name the fonts that scripts/deps installs on Linux (the ui
// tests run with only those). A Windows build under Wine's offscreen platform has no fonts
// at all, so there these checks would only measure their absence.
#pragma once

#include <QLatin1String>
#include <QSysInfo>

inline bool WithoutTheInstalledFonts() {
  return QSysInfo::productType() == QLatin1String("windows");
}
