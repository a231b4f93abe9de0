/*
 * Classifies control bytes and names each one: C0 bytes from a table, DEL and 0x98 by fixed text,
 * and every other byte gets an empty name.
 */
#include "lines/ControlBytes.h"

#include <array>

namespace {

constexpr std::array<const char*, 32> kC0Names = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",
};

}  // namespace

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == 0x98; }

QString ControlByteName(unsigned char byte) {
  // The byte indexes the 32-entry table directly.
  if (byte < 0x20) return QString::fromLatin1(kC0Names[byte]);
  if (byte == 0x7F) return QStringLiteral("DEL");
  if (byte == 0x98) return QStringLiteral("98");
  return {};
}
