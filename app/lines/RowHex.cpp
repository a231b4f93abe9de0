/*
 * Writes a row's bytes as hex text, either into a new QString or onto the end of a byte string.
 * Both functions size the output once from RowHexLength and then fill it in place.
 */
#include "lines/RowHex.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

QString RowHex(std::string_view bytes) {
  QString text(static_cast<qsizetype>(RowHexLength(bytes.size())), Qt::Uninitialized);
  QChar* out = text.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // The space goes before every byte except the first, so there is no trailing space and n bytes
    // give 3n-1 characters.
    if (i > 0) *out++ = QChar(u' ');
    *out++ = QChar(kDigits[byte >> 4]);
    *out++ = QChar(kDigits[byte & 15]);
  }
  return text;
}

void AppendRowHex(std::string& out, std::string_view bytes) {
  const std::size_t start = out.size();
  out.resize(start + RowHexLength(bytes.size()));
  char* at = out.data() + start;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (i > 0) *at++ = ' ';
    *at++ = kDigits[byte >> 4];
    *at++ = kDigits[byte & 15];
  }
}
