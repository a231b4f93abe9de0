// The device control record: the line settings handed over in one piece. It has the layout
// of the Windows record of the same name, flag bits included, so that the Windows layer
// passes it to the system whole and a new setting is one field set by the driver.
#pragma once

#include <cstdint>

namespace comm {

using DWORD = std::uint32_t;

struct DCB {
  DWORD DCBlength = 0;
  DWORD BaudRate = 0;
  DWORD Flags = 0;  // the flag word below
  std::uint16_t wReserved = 0;
  std::uint16_t XonLim = 0;
  std::uint16_t XoffLim = 0;
  std::uint8_t ByteSize = 0;
  std::uint8_t Parity = 0;
  std::uint8_t StopBits = 0;
  char XonChar = 0;
  char XoffChar = 0;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  std::uint16_t wReserved1 = 0;
};

// Bits and fields of DCB::Flags.
inline constexpr DWORD fBinary = 0x0001;
inline constexpr DWORD fParity = 0x0002;
inline constexpr DWORD fOutxCtsFlow = 0x0004;
inline constexpr DWORD fOutxDsrFlow = 0x0008;
inline constexpr DWORD fDtrControlShift = 4;  // two bits
inline constexpr DWORD fDtrControlMask = 0x0030;
inline constexpr DWORD fDsrSensitivity = 0x0040;
inline constexpr DWORD fTXContinueOnXoff = 0x0080;
inline constexpr DWORD fOutX = 0x0100;
inline constexpr DWORD fInX = 0x0200;
inline constexpr DWORD fErrorChar = 0x0400;
inline constexpr DWORD fNull = 0x0800;
inline constexpr DWORD fRtsControlShift = 12;  // two bits
inline constexpr DWORD fRtsControlMask = 0x3000;
inline constexpr DWORD fAbortOnError = 0x4000;

}  // namespace comm
