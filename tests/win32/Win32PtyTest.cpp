// The driver on the Windows layer under Wine, with COM1 (and COM12) bound to a
// pseudo-terminal whose far end wine-pty-peer holds: what the far end sees and sends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PeerLink.h"
#include "SerialDrv.h"
#include "WineHost.h"
#include "win32/Win32CommApi.h"
#include "win32/Win32TimerWindows.h"

using namespace comm;

namespace {

// Linux termios bits, as the far end reports the line.
constexpr std::uint32_t kParodd = 01000, kCstopb = 0100, kCrtscts = 020000000000,
                        kCmspar = 010000000000, kIxon = 02000, kIxoff = 010000;

std::string AllByteValues() {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  return all;
}

}  // namespace

class Win32PtyTest : public ::testing::Test {
 protected:
  PeerLink peer;
  Win32CommApi api;
  std::unique_ptr<TSerialPortDriver> drv;
  std::string received;

  void SetUp() override {
    if (!peer.Connected()) GTEST_SKIP() << peer.Problem();
    drv = std::make_unique<TSerialPortDriver>(nullptr, api);
    drv->SetComPort(pnCOM1);
    drv->SetComPortPollingDelay(10);
    drv->SetOnReceiveData([this](TComponent*, const std::uint8_t* data, std::int32_t size) {
      received.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    });
  }

  // Runs the message loop (and so the driver's poll timer) until done, or a long while.
  bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 10000) {
    const DWORD start = api.GetTickCount();
    while (!done()) {
      if (api.GetTickCount() - start > limitMs) return false;
      win32::PumpMessages(10);
    }
    return true;
  }
};

TEST_F(Win32PtyTest, EveryByteValueCrossesExactlyInBothDirections) {
  ASSERT_TRUE(drv->OpenPort());
  const std::string all = AllByteValues();
  ASSERT_TRUE(drv->WriteString(all));
  EXPECT_EQ(peer.Read(all.size()), all);

  // Received through the poll timer on the message-only window.
  ASSERT_TRUE(peer.Write(all));
  EXPECT_TRUE(PumpUntil([&] { return received.size() >= all.size(); }));
  EXPECT_EQ(received, all);
}

class Win32PtyRateTest : public Win32PtyTest, public ::testing::WithParamInterface<int> {};

TEST_P(Win32PtyRateTest, TheFarEndSeesTheRate) {
  const auto rate = static_cast<TComPortBaudRate>(GetParam());
  if (RunningUnderWine() && (kBaudRates[rate] == 14400 || kBaudRates[rate] == 56000)) {
    GTEST_SKIP() << "Wine sets " << kBaudRates[rate]
                 << " bit/s as 38400 on a pseudo-terminal (it knows only the B-constant rates)";
  }
  ASSERT_TRUE(drv->OpenPort());
  drv->SetComPortSpeed(rate);
  const PeerLink::LineView line = peer.Line();
  EXPECT_EQ(line.OutputRate, kBaudRates[rate]);
  EXPECT_EQ(line.InputRate, kBaudRates[rate]);
}

INSTANTIATE_TEST_SUITE_P(AllRates, Win32PtyRateTest, ::testing::Range(0, kBaudRateCount));

TEST_F(Win32PtyTest, TheFarEndSeesStopBitsParityAndHandshakes) {
  struct Case {
    const char* Name;
    std::function<void(TSerialPortDriver&)> Set;
    std::uint32_t Cflag, Iflag;  // the bits among those checked that must be on
  };
  const std::uint32_t cflagChecked = kCstopb | kCrtscts | kCmspar | kParodd;
  const std::uint32_t iflagChecked = kIxon | kIxoff;
  const Case cases[] = {
      {"defaults", [](TSerialPortDriver&) {}, 0, 0},
      {"two stop bits", [](TSerialPortDriver& d) { d.SetComPortStopBits(sb2BITS); }, kCstopb, 0},
      {"RTS/CTS", [](TSerialPortDriver& d) { d.SetComPortHwHandshaking(hhRTSCTS); }, kCrtscts, 0},
      {"XON/XOFF", [](TSerialPortDriver& d) { d.SetComPortSwHandshaking(shXONXOFF); }, 0,
       kIxon | kIxoff},
      {"mark parity", [](TSerialPortDriver& d) { d.SetComPortParity(ptMARK); }, kCmspar | kParodd,
       0},
      {"space parity", [](TSerialPortDriver& d) { d.SetComPortParity(ptSPACE); }, kCmspar, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    drv->ClosePort();
    drv = std::make_unique<TSerialPortDriver>(nullptr, api);
    drv->SetComPort(pnCOM1);
    ASSERT_TRUE(drv->OpenPort());
    c.Set(*drv);
    const PeerLink::LineView line = peer.Line();
    EXPECT_EQ(line.Cflag & cflagChecked, c.Cflag) << std::oct << line.Cflag;
    EXPECT_EQ(line.Iflag & iflagChecked, c.Iflag) << std::oct << line.Iflag;
    if (c.Iflag != 0) {
      EXPECT_EQ(line.StartChar, 17u);
      EXPECT_EQ(line.StopChar, 19u);
    }
  }
}

// Reads everything that arrives on h until count bytes came, or a long while passed.
static std::string ReadArrived(Win32CommApi& api, Handle h, std::size_t count) {
  std::string got;
  const DWORD start = api.GetTickCount();
  while (got.size() < count && api.GetTickCount() - start < 10000) {
    char buffer[256];
    DWORD read = 0;
    if (!api.ReadFile(h, buffer, sizeof buffer, &read)) break;
    got.append(buffer, read);
    if (read == 0) win32::PumpMessages(5);
  }
  return got;
}

TEST_F(Win32PtyTest, PurgeDropsPendingInput) {
  const Handle h = api.CreateFileA("COM1");
  ASSERT_NE(h, kInvalidHandle);
  ASSERT_TRUE(peer.Write("stale"));
  COMSTAT stat;
  ASSERT_TRUE(
      PumpUntil([&] { return api.ClearCommError(h, nullptr, &stat) && stat.cbInQue >= 5; }));
  ASSERT_TRUE(api.PurgeComm(h, PURGE_RXABORT | PURGE_RXCLEAR));
  ASSERT_TRUE(api.ClearCommError(h, nullptr, &stat));
  EXPECT_EQ(stat.cbInQue, 0u);
  ASSERT_TRUE(peer.Write("fresh"));
  EXPECT_EQ(ReadArrived(api, h, 5), "fresh");
  EXPECT_TRUE(api.CloseHandle(h));
}

TEST_F(Win32PtyTest, AnEmptyReadReturnsAtOnceWhateverTheCallerAskedFor) {
  const Handle h = api.CreateFileA("COM1");
  ASSERT_NE(h, kInvalidHandle);
  COMMTIMEOUTS waiting;
  waiting.ReadTotalTimeoutConstant = 5000;
  ASSERT_TRUE(api.SetCommTimeouts(h, waiting));
  const DWORD start = api.GetTickCount();
  for (int i = 0; i < 20; ++i) {
    char buffer[64];
    DWORD read = 99;
    ASSERT_TRUE(api.ReadFile(h, buffer, sizeof buffer, &read));
    EXPECT_EQ(read, 0u);
  }
  // Twenty reads that waited the caller's 5 s each would take 100 s.
  EXPECT_LT(api.GetTickCount() - start, 5000u);
  ASSERT_TRUE(peer.Write("late"));
  EXPECT_EQ(ReadArrived(api, h, 4), "late");
  EXPECT_TRUE(api.CloseHandle(h));
}

TEST_F(Win32PtyTest, ASendToALineStoppedByXoffEndsAfterOutputTimeout) {
  drv->SetComPortSwHandshaking(shXONXOFF);
  drv->SetOutputTimeout(300);
  ASSERT_TRUE(drv->OpenPort());
  ASSERT_TRUE(peer.Write("\x13"));
  // The kernel stops the line when it has taken the XOFF in, which is quick but not
  // immediate: a generous pause keeps a busy machine from sending before the stop.
  win32::PumpMessages(200);
  const std::string text(1000, 's');
  const DWORD start = api.GetTickCount();
  const std::int32_t result = drv->WriteData(text.data(), static_cast<std::int32_t>(text.size()));
  const DWORD took = api.GetTickCount() - start;
  EXPECT_LE(result, 0);
  EXPECT_GE(took, 300u);
  EXPECT_LT(took, 300u + 10000u);  // ended by the time-out, not by the line
  // Released, the far end gets exactly what the send reported as sent, and the line moves.
  ASSERT_TRUE(peer.Write("\x11"));
  EXPECT_EQ(peer.Read(text.size(), 500).size(), static_cast<std::size_t>(-result));
  ASSERT_TRUE(drv->WriteString("after"));
  EXPECT_EQ(peer.Read(5), "after");
}

TEST_F(Win32PtyTest, AnUnpluggedLineEndsASendAtOnceAndALineThatCameBackOpens) {
  ASSERT_TRUE(drv->OpenPort());
  ASSERT_TRUE(peer.Write("last words"));
  EXPECT_TRUE(PumpUntil([&] { return received.size() >= 10; }));
  ASSERT_TRUE(peer.Unplug());
  win32::PumpMessages(50);  // poll ticks on a dead line stay quiet
  EXPECT_EQ(received, "last words");
  const DWORD start = api.GetTickCount();
  EXPECT_FALSE(drv->WriteString("anyone?"));
  // Ended by the dead device, not by the 4 s OutputTimeout.
  EXPECT_LT(api.GetTickCount() - start, 2000u);
  EXPECT_EQ(drv->OutputFreeSpace(), 0);
  drv->ClosePort();
  ASSERT_TRUE(peer.Replug());
  ASSERT_TRUE(drv->OpenPort());
  ASSERT_TRUE(drv->WriteString("back"));
  EXPECT_EQ(peer.Read(4), "back");
}

TEST_F(Win32PtyTest, PortsAboveNineOpenToo) {
  drv->SetComPort(pnCOM12);  // bound to the same line as COM1
  ASSERT_TRUE(drv->OpenPort()) << api.LastOpenFailure().Detail;
  ASSERT_TRUE(drv->WriteString("twelve"));
  EXPECT_EQ(peer.Read(6), "twelve");
}

TEST_F(Win32PtyTest, ASecondOpenOfAHeldPortIsRefusedAsInUse) {
  ASSERT_TRUE(drv->OpenPort());
  Win32CommApi other;
  const Handle second = other.CreateFileA("COM1");
  if (second != kInvalidHandle && RunningUnderWine()) {
    other.CloseHandle(second);
    GTEST_SKIP() << "Wine does not refuse a second open of a serial device on a "
                    "pseudo-terminal";
  }
  EXPECT_EQ(second, kInvalidHandle);
  const OpenFailure why = other.LastOpenFailure();
  EXPECT_EQ(why.Reason, OpenFailureReason::kInUse);
  EXPECT_EQ(why.PortName, "COM1");
  EXPECT_EQ(why.Path, "\\\\.\\COM1");
  EXPECT_NE(other.LastOpenFailure().Message.find("Close the other program"), std::string::npos);
  drv->ClosePort();
  const Handle again = other.CreateFileA("COM1");
  EXPECT_NE(again, kInvalidHandle);
  other.CloseHandle(again);
}
