// The device control record translated to termios: a pure function, so that every line
// setting can be checked without a device (a pseudo-terminal keeps neither data bits nor
// parity).
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>

#include "CommApi.h"

struct LineTermios {
  termios Attributes{};          // raw mode, character size, parity, stop bits, handshakes
  std::uint32_t CustomRate = 0;  // non-zero: a rate without a Bnnn constant, set by termios2
  bool DtrOn = true;             // DTR turned on, or held off
  bool RtsOff = false;           // RTS held off (no hardware handshake)
};

// The record applied to base (the device's current attributes). Empty when the record
// asks for something this layer cannot give: an unknown rate, character size, parity or
// stop-bit code, or one and a half stop bits with more than five data bits.
std::optional<LineTermios> TranslateRecord(const comm::DCB& dcb, const termios& base);

// The Bnnn constant of a rate, or 0 when termios has none (14400, 56000).
speed_t StandardSpeed(std::uint32_t bitsPerSecond);

// Whether the device holds the frame it was asked for: character size, parity and stop bits,
// and the hardware handshake. tcsetattr succeeds when any part of a request was carried out,
// and a USB adapter's driver puts back what its chip lacks (6 data bits on many) while still
// returning 0; reading the attributes back is the only way to learn it. The rate is left out:
// a UART runs the nearest rate its divisor gives, which is how every UART works.
bool FrameHeld(const termios& asked, const termios& held);
