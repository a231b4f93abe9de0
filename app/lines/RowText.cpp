#include "lines/RowText.h"

#include "lines/ControlBytes.h"
#include "text/Cp1251.h"

QString RowText(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    *out++ = IsControlByte(byte) ? ControlBytePicture(byte) : cp1251::ToUnicode(byte);
  }
  return text;
}

QString RowClipboardText(std::string_view bytes) { return cp1251::Decode(bytes); }
