// The pure parts of the Windows layer: the device control record, port paths and the
// operator's words for a failed open.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "win32/Win32Line.h"
#include "win32/Win32OpenFailureText.h"
#include "win32/Win32PortPath.h"

using namespace comm;
using win32::NativeLine;

namespace {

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

struct FlagCase {
  DWORD Bit;
  bool NativeLine::*Field;
  const char* Name;
};

const std::vector<FlagCase> kFlags = {
    {fBinary, &NativeLine::fBinary, "fBinary"},
    {fParity, &NativeLine::fParity, "fParity"},
    {fOutxCtsFlow, &NativeLine::fOutxCtsFlow, "fOutxCtsFlow"},
    {fOutxDsrFlow, &NativeLine::fOutxDsrFlow, "fOutxDsrFlow"},
    {fDsrSensitivity, &NativeLine::fDsrSensitivity, "fDsrSensitivity"},
    {fTXContinueOnXoff, &NativeLine::fTXContinueOnXoff, "fTXContinueOnXoff"},
    {fOutX, &NativeLine::fOutX, "fOutX"},
    {fInX, &NativeLine::fInX, "fInX"},
    {fErrorChar, &NativeLine::fErrorChar, "fErrorChar"},
    {fNull, &NativeLine::fNull, "fNull"},
    {fAbortOnError, &NativeLine::fAbortOnError, "fAbortOnError"},
};

}  // namespace

TEST(Win32LineTest, EachFlagBitSetsItsOwnFieldAndNoOther) {
  for (const FlagCase& set : kFlags) {
    SCOPED_TRACE(set.Name);
    DCB dcb = Record();
    dcb.Flags = set.Bit;
    const std::optional<NativeLine> line = ToNativeLine(dcb);
    ASSERT_TRUE(line);
    for (const FlagCase& other : kFlags)
      EXPECT_EQ((*line).*other.Field, &other == &set) << other.Name;
    EXPECT_EQ(line->fDtrControl, 0);
    EXPECT_EQ(line->fRtsControl, 0);
  }
}

TEST(Win32LineTest, TheTwoBitControlsTakeEveryValue) {
  for (DWORD value = 0; value < 4; ++value) {
    SCOPED_TRACE(value);
    DCB dcb = Record();
    dcb.Flags = (value << fDtrControlShift) | (((3 - value) << fRtsControlShift));
    const std::optional<NativeLine> line = ToNativeLine(dcb);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->fDtrControl, value);
    EXPECT_EQ(line->fRtsControl, 3 - value);
    for (const FlagCase& flag : kFlags) EXPECT_FALSE((*line).*flag.Field) << flag.Name;
  }
}

TEST(Win32LineTest, TheDriversRecordCrossesWhole) {
  DCB dcb = Record(7, EVENPARITY, TWOSTOPBITS);
  dcb.BaudRate = 56000;
  dcb.Flags = fBinary | (DTR_CONTROL_ENABLE << fDtrControlShift) | fOutxCtsFlow |
              (RTS_CONTROL_HANDSHAKE << fRtsControlShift) | fOutX | fInX;
  dcb.XonLim = 512;
  dcb.XoffLim = 1;
  dcb.XonChar = 17;
  dcb.XoffChar = 19;
  dcb.ErrorChar = '?';
  dcb.EofChar = 26;
  dcb.EvtChar = '\n';
  const std::optional<NativeLine> line = ToNativeLine(dcb);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->BaudRate, 56000u);
  EXPECT_TRUE(line->fBinary && line->fOutxCtsFlow && line->fOutX && line->fInX);
  EXPECT_EQ(line->fDtrControl, DTR_CONTROL_ENABLE);
  EXPECT_EQ(line->fRtsControl, RTS_CONTROL_HANDSHAKE);
  EXPECT_EQ(line->XonLim, 512);
  EXPECT_EQ(line->XoffLim, 1);
  EXPECT_EQ(line->ByteSize, 7);
  EXPECT_EQ(line->Parity, EVENPARITY);
  EXPECT_EQ(line->StopBits, TWOSTOPBITS);
  EXPECT_EQ(line->XonChar, 17);
  EXPECT_EQ(line->XoffChar, 19);
  EXPECT_EQ(line->ErrorChar, '?');
  EXPECT_EQ(line->EofChar, 26);
  EXPECT_EQ(line->EvtChar, '\n');
}

TEST(Win32LineTest, CharacterFramesAreKeptRefusedOrMadeWhatAUartSends) {
  struct Case {
    std::uint8_t ByteSize, Parity, StopBits;
    std::optional<std::uint8_t> StopBitsSent;  // empty: refused
  };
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
    const std::optional<NativeLine> line = ToNativeLine(Record(c.ByteSize, c.Parity, c.StopBits));
    ASSERT_EQ(line.has_value(), c.StopBitsSent.has_value());
    if (!line) continue;
    EXPECT_EQ(line->StopBits, *c.StopBitsSent);
    EXPECT_EQ(line->ByteSize, c.ByteSize);
    EXPECT_EQ(line->Parity, c.Parity);
  }
  DCB noRate = Record();
  noRate.BaudRate = 0;
  EXPECT_FALSE(ToNativeLine(noRate));
}

TEST(Win32PortPathTest, PortNamesBecomeDevicePathsAndOtherNamesNothing) {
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
    EXPECT_NE(text.find("The system says so"), std::string::npos);
  }
  EXPECT_EQ(win32::DescribeOpenFailure(OpenFailure{}), "");
}
