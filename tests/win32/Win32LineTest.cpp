// The pure parts of the Windows layer: the device control record, port paths and the
// operator's words for a failed open.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "win32/Win32Line.h"
#include "win32/Win32OpenFailureText.h"
#include "win32/Win32PortPath.h"

using namespace comm;

namespace {

// Builds a 9600-baud record with the given frame. The defaults are 8 data bits, no parity and one
// stop bit.
DCB Record(std::uint8_t byteSize = 8, std::uint8_t parity = NOPARITY,
           std::uint8_t stopBits = ONESTOPBIT) {
  DCB dcb;
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = 9600;
  dcb.ByteSize = byteSize;
  dcb.Parity = parity;
  dcb.StopBits = stopBits;
  return dcb;
}

// Compares every listed field, the reserved words included, so any field the layer changes or
// drops shows up.
bool SameRecord(const DCB& a, const DCB& b) {
  return a.DCBlength == b.DCBlength && a.BaudRate == b.BaudRate && a.Flags == b.Flags &&
         a.wReserved == b.wReserved && a.XonLim == b.XonLim && a.XoffLim == b.XoffLim &&
         a.ByteSize == b.ByteSize && a.Parity == b.Parity && a.StopBits == b.StopBits &&
         a.XonChar == b.XonChar && a.XoffChar == b.XoffChar && a.ErrorChar == b.ErrorChar &&
         a.EofChar == b.EofChar && a.EvtChar == b.EvtChar && a.wReserved1 == b.wReserved1;
}

}  // namespace

// The flag word reaches the system as it is (Win32Calls.cpp checks at compile time that each
// bit is the system's bit field of the same name).
TEST(Win32LineTest, EveryFlagAndTwoBitControlValueCrossesUnchanged) {
  // Each one-bit flag alone, so a flag lost or moved on the way to the system shows by itself.
  std::vector<DWORD> words = {
      fBinary, fParity, fOutxCtsFlow, fOutxDsrFlow, fDsrSensitivity, fTXContinueOnXoff,
      fOutX,   fInX,    fErrorChar,   fNull,        fAbortOnError};
  for (DWORD value = 0; value < 4; ++value) {
    // The DTR field gets value and the RTS field gets 3 minus value. For example, value 1 gives
    // DTR 1 and RTS 2. Every two-bit code thus appears in both fields, and the two fields never
    // hold the same code, so a swap between them shows.
    words.push_back((value << fDtrControlShift) | ((3 - value) << fRtsControlShift));
  }
  for (const DWORD word : words) {
    SCOPED_TRACE(word);
    DCB dcb = Record();
    dcb.Flags = word;
    const std::optional<DCB> line = ToSystemLine(dcb);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Flags, word);
  }
}

TEST(Win32LineTest, TheDriversRecordCrossesWhole) {
  DCB dcb = Record(7, EVENPARITY, TWOSTOPBITS);
  dcb.DCBlength = 0;  // the layer states the length itself
  dcb.BaudRate = 56000;
  // Hardware and software flow control together, with every character and limit set below, so the
  // whole record has non-default contents to carry.
  dcb.Flags = fBinary | (DTR_CONTROL_ENABLE << fDtrControlShift) | fOutxCtsFlow |
              (RTS_CONTROL_HANDSHAKE << fRtsControlShift) | fOutX | fInX;
  dcb.XonLim = 512;
  dcb.XoffLim = 1;
  dcb.XonChar = 17;
  dcb.XoffChar = 19;
  dcb.ErrorChar = '?';
  dcb.EofChar = 26;
  dcb.EvtChar = '\n';
  const std::optional<DCB> line = ToSystemLine(dcb);
  ASSERT_TRUE(line);
  DCB expected = dcb;
  // Only the length may differ from what went in, and it must become sizeof(DCB).
  expected.DCBlength = sizeof(DCB);
  EXPECT_TRUE(SameRecord(*line, expected));
}

TEST(Win32LineTest, CharacterFramesAreKeptRefusedOrMadeWhatAUartSends) {
  struct Case {
    std::uint8_t ByteSize, Parity, StopBits;
    std::optional<std::uint8_t> StopBitsSent;  // empty: refused
  };
  // Only 5 data bits keep 1.5 stop bits. Two stop bits with 5 data bits are sent as 1.5, as a UART
  // sends them. 1.5 stop bits with 6 or 8 data bits, sizes 4 and 9, and unknown parity or stop
  // codes are all refused.
  const Case cases[] = {
      {8, NOPARITY, ONESTOPBIT, ONESTOPBIT},
      {8, MARKPARITY, TWOSTOPBITS, TWOSTOPBITS},
      {5, SPACEPARITY, ONE5STOPBITS, ONE5STOPBITS},
      {5, ODDPARITY, TWOSTOPBITS, ONE5STOPBITS},
      {6, NOPARITY, ONE5STOPBITS, std::nullopt},
      {8, NOPARITY, ONE5STOPBITS, std::nullopt},
      {4, NOPARITY, ONESTOPBIT, std::nullopt},
      {9, NOPARITY, ONESTOPBIT, std::nullopt},
      {8, 5, ONESTOPBIT, std::nullopt},
      {8, NOPARITY, 3, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.ByteSize} << " data bits, parity " << int{c.Parity}
                                    << ", stop code " << int{c.StopBits});
    const std::optional<DCB> line = ToSystemLine(Record(c.ByteSize, c.Parity, c.StopBits));
    ASSERT_EQ(line.has_value(), c.StopBitsSent.has_value());
    if (!line) continue;
    EXPECT_EQ(line->StopBits, *c.StopBitsSent);
    EXPECT_EQ(line->ByteSize, c.ByteSize);
    EXPECT_EQ(line->Parity, c.Parity);
  }
  DCB noRate = Record();
  noRate.BaudRate = 0;
  // A zero rate is refused as well.
  EXPECT_FALSE(ToSystemLine(noRate));
}

TEST(Win32PortPathTest, PortNamesBecomeDevicePathsAndOtherNamesNothing) {
  // Names are matched case-insensitively and turned into upper-case device paths for numbers 1 to
  // 256. Zero, 257, a leading zero, a missing number or trailing text, other device names and an
  // already built path all give an empty path.
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "\\\\.\\COM1"},
      {"com16", "\\\\.\\COM16"},
      {"CoM10", "\\\\.\\COM10"},
      {"COM256", "\\\\.\\COM256"},
      {"COM0", ""},
      {"COM257", ""},
      {"COM01", ""},
      {"COM", ""},
      {"COM1x", ""},
      {"LPT1", ""},
      {"", ""},
      {"\\\\.\\COM1", ""},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(DevicePathOf(name), path) << name;
}

TEST(Win32OpenFailureTextTest, EveryReasonTellsWhatHappenedAndWhatToDo) {
  struct Case {
    OpenFailureReason Reason;
    std::vector<const char*> Words;
  };
  // For each reason, the text must name the port, say what happened and point to somewhere to act.
  const Case cases[] = {
      {OpenFailureReason::kNoSuchDevice, {"COM3 is not present", "Device Manager", "Ports (COM"}},
      {OpenFailureReason::kInUse, {"COM3 is in use", "Close the other program"}},
      {OpenFailureReason::kPermissionDenied, {"refused access to COM3", "Device Manager"}},
      {OpenFailureReason::kNotASerialDevice, {"COM3 is not a serial port", "Device Manager"}},
      {OpenFailureReason::kOther, {"COM3 could not be opened", "Device Manager"}},
  };
  for (const Case& c : cases) {
    OpenFailure failure;
    failure.Reason = c.Reason;
    failure.PortName = "COM3";
    failure.Path = "\\\\.\\COM3";
    failure.Detail = "The system says so";
    const std::string text = win32::DescribeOpenFailure(failure);
    SCOPED_TRACE(text);
    for (const char* word : c.Words) EXPECT_NE(text.find(word), std::string::npos) << word;
    // The system's own detail must appear in every text.
    EXPECT_NE(text.find("The system says so"), std::string::npos);
  }
  // A default-constructed failure gives no text.
  EXPECT_EQ(win32::DescribeOpenFailure(OpenFailure{}), "");
}
