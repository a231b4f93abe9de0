// The contract's device control record as the system's: a pure function, so that every line
// setting can be checked without a device (Wine on a pseudo-terminal keeps few of them).
#pragma once

#include <optional>

#include "CommApi.h"
#include "win32/Win32Calls.h"

// Empty when the record asks for what no serial device gives: no rate, an unknown character
// size, parity or stop-bit code, or one and a half stop bits with more than five data bits.
// Two stop bits with five data bits become one and a half, which is what a UART sends for
// that setting (and what the POSIX layer gives), where the system would refuse the record.
std::optional<win32::NativeLine> ToNativeLine(const comm::DCB& dcb);
