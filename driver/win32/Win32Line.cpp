#include "win32/Win32Line.h"

using namespace comm;

std::optional<win32::NativeLine> ToNativeLine(const DCB& dcb) {
  if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY ||
      dcb.StopBits > TWOSTOPBITS) {
    return std::nullopt;
  }
  if (dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5) return std::nullopt;

  win32::NativeLine line;
  line.BaudRate = dcb.BaudRate;
  const DWORD f = dcb.Flags;
  line.fBinary = (f & fBinary) != 0;
  line.fParity = (f & fParity) != 0;
  line.fOutxCtsFlow = (f & fOutxCtsFlow) != 0;
  line.fOutxDsrFlow = (f & fOutxDsrFlow) != 0;
  line.fDtrControl = static_cast<std::uint8_t>((f & fDtrControlMask) >> fDtrControlShift);
  line.fDsrSensitivity = (f & fDsrSensitivity) != 0;
  line.fTXContinueOnXoff = (f & fTXContinueOnXoff) != 0;
  line.fOutX = (f & fOutX) != 0;
  line.fInX = (f & fInX) != 0;
  line.fErrorChar = (f & fErrorChar) != 0;
  line.fNull = (f & fNull) != 0;
  line.fRtsControl = static_cast<std::uint8_t>((f & fRtsControlMask) >> fRtsControlShift);
  line.fAbortOnError = (f & fAbortOnError) != 0;
  line.XonLim = dcb.XonLim;
  line.XoffLim = dcb.XoffLim;
  line.ByteSize = dcb.ByteSize;
  // The system's parity and stop-bit codes are the contract's.
  line.Parity = dcb.Parity;
  line.StopBits = dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5 ? ONE5STOPBITS : dcb.StopBits;
  line.XonChar = dcb.XonChar;
  line.XoffChar = dcb.XoffChar;
  line.ErrorChar = dcb.ErrorChar;
  line.EofChar = dcb.EofChar;
  line.EvtChar = dcb.EvtChar;
  return line;
}
