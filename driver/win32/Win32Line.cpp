/*
 * Checks a line record against what a serial device can do and returns the copy the system gets.
 */
#include "win32/Win32Line.h"

using namespace comm;

std::optional<DCB> ToSystemLine(const DCB& dcb) {
  if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY ||
      dcb.StopBits > TWOSTOPBITS) {
    return std::nullopt;
  }
  if (dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5) return std::nullopt;
  DCB line = dcb;
  // DCBlength is filled here, so callers need not set it.
  line.DCBlength = sizeof(DCB);
  // The system's parity and stop-bit codes are the contract's.
  if (dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5) line.StopBits = ONE5STOPBITS;
  return line;
}
