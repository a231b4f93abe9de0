// The contract's device control record as the system takes it: a pure function, so that
// every line setting can be checked without a device (Wine on a pseudo-terminal keeps few of
// them). The record crosses whole (Win32Calls' ApplyLine); only what the system would refuse
// or do otherwise is dealt with here.
#pragma once

#include <optional>

#include "CommApi.h"

// Empty when the record asks for what no serial device gives: no rate, an unknown character
// size, parity or stop-bit code, or one and a half stop bits with more than five data bits.
// Two stop bits with five data bits become one and a half, which is what a UART sends for
// that setting (and what the POSIX layer gives), where the system would refuse the record.
std::optional<comm::DCB> ToSystemLine(const comm::DCB& dcb);
