// A line whose far end goes away and comes back (wine-pty-peer closes the pseudo-terminal
// and makes a new one behind the same link), under Wine: what the system answers on the dead
// line, the sign the driver raises, and which device the layer opens again.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "FakePortCatalogue.h"
#include "PeerLink.h"
#include "SerialDrv.h"
#include "win32/PortWords.h"
#include "win32/Win32Calls.h"
#include "win32/Win32CommApi.h"
#include "win32/Win32TimerWindows.h"

using namespace comm;
using win32::PortDevice;

class Win32LossTest : public ::testing::Test {
 protected:
  PeerLink peer;
  std::vector<bool> signs;  // what OnDeviceLost said, in order
  std::string received;

  void SetUp() override {
    if (!peer.Connected()) GTEST_SKIP() << peer.Problem();
  }

  void TearDown() override {
    // The next test needs a line whatever this one left behind.
    if (peer.Connected() && !peer.Write("")) peer.Replug();
  }

  std::unique_ptr<TSerialPortDriver> Driver(Win32CommApi& api) {
    auto drv = std::make_unique<TSerialPortDriver>(nullptr, api);
    drv->SetComPort(pnCOM1);
    drv->SetComPortPollingDelay(10);
    drv->SetOnDeviceLost([this](TComponent*, bool lost) { signs.push_back(lost); });
    drv->SetOnReceiveData([this](TComponent*, const std::uint8_t* data, std::int32_t size) {
      received.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    });
    return drv;
  }

  // Runs the message loop (and so the driver's poll timer) until done, or a long while.
  static bool PumpUntil(const std::function<bool()>& done, std::uint32_t limitMs = 10000) {
    const std::uint32_t start = win32::TickCount();
    while (!done()) {
      if (win32::TickCount() - start > limitMs) return false;
      win32::PumpMessages(10);
    }
    return true;
  }
};

TEST_F(Win32LossTest, TheSystemsAnswersOnALineWhoseFarEndWentAway) {
  const win32::OpenResult opened = win32::OpenSerialDevice("\\\\.\\COM1");
  ASSERT_NE(opened.Handle, win32::kNoHandle) << win32::ErrorText(opened.Code);
  win32::NativeTimeouts at_once;
  at_once.ReadIntervalTimeout = 0xFFFFFFFFu;
  at_once.WriteTotalTimeoutConstant = 10;
  ASSERT_TRUE(win32::ApplyTimeouts(opened.Handle, at_once));
  ASSERT_TRUE(peer.Unplug());

  std::uint32_t errors = 0, in = 0, out = 0, got = 0, put = 0;
  char buffer[16];
  const bool status = win32::ClearErrors(opened.Handle, &errors, &in, &out);
  const std::uint32_t statusError = status ? 0 : win32::LastError();
  const bool read = win32::Read(opened.Handle, buffer, sizeof buffer, &got);
  const std::uint32_t readError = read ? 0 : win32::LastError();
  const bool wrote = win32::Write(opened.Handle, "x", 1, &put);
  const std::uint32_t writeError = wrote ? 0 : win32::LastError();
  const auto said = [](bool ok, std::uint32_t error) {
    return ok ? std::string("succeeds") : "fails with " + std::to_string(error);
  };
  std::cout << "status query " << said(status, statusError) << "; read " << said(read, readError)
            << " (" << got << " bytes); write " << said(wrote, writeError) << " (" << put
            << " bytes)\n";
  RecordProperty("status_query_error", std::to_string(statusError));
  RecordProperty("read_error", std::to_string(readError));
  RecordProperty("write_error", std::to_string(writeError));
  // The status query of every poll tick is what notices: it must fail as a gone device does.
  EXPECT_FALSE(status);
  EXPECT_TRUE(win32::MeansDeviceGone(statusError)) << win32::ErrorText(statusError);
  EXPECT_TRUE(win32::CloseDevice(opened.Handle));
  ASSERT_TRUE(peer.Replug());
}

TEST_F(Win32LossTest, ALineThatWentAwayShowsTheSignAndComesBackWithItsSettings) {
  Win32CommApi api;  // the system's catalogue: the prefix binds COM1 by name
  auto drv = Driver(api);
  drv->SetComPortSpeed(br19200);
  drv->SetComPortStopBits(sb2BITS);
  ASSERT_TRUE(drv->OpenPort());
  ASSERT_TRUE(peer.Unplug());
  ASSERT_TRUE(PumpUntil([&] { return drv->DeviceLost(); }));
  EXPECT_EQ(signs, std::vector<bool>{true});
  EXPECT_EQ(drv->LostDeviceNote(), "");
  // A send ends at once instead of adding rows that reach nobody.
  const std::uint32_t start = win32::TickCount();
  EXPECT_FALSE(drv->WriteString("anyone?"));
  EXPECT_LT(win32::TickCount() - start, 2000u);

  ASSERT_TRUE(peer.Replug());
  ASSERT_TRUE(PumpUntil([&] { return !drv->DeviceLost(); }));
  EXPECT_EQ(signs, (std::vector<bool>{true, false}));
  const PeerLink::LineView line = peer.Line();
  EXPECT_EQ(line.OutputRate, 19200u);
  EXPECT_NE(line.Cflag & 0100u, 0u);  // CSTOPB: two stop bits, as before the loss
  ASSERT_TRUE(drv->WriteString("back"));
  EXPECT_EQ(peer.Read(4), "back");
  ASSERT_TRUE(peer.Write("hello"));
  EXPECT_TRUE(PumpUntil([&] { return received == "hello"; })) << received;
}

TEST_F(Win32LossTest, OnlyTheAdapterThatWasLostIsOpenedAgain) {
  const PortDevice ours{"COM1", "\\Device\\VCP0", "FTDIBUS\\VID_0403+PID_6001+A1B2C3A\\0000",
                        "USB Serial Port (COM1)", "FTDI"};
  const PortDevice other{"COM1", "\\Device\\ProlificSerial0",
                         "USB\\VID_067B&PID_2303\\5&1A2B3C4&0&2",
                         "Prolific USB-to-Serial Comm Port (COM1)", "Prolific"};
  std::vector<PortDevice> standing = {ours};
  int asked = 0;
  Win32CommApi api(std::make_unique<FakePortCatalogue>(standing, &asked));
  auto drv = Driver(api);
  ASSERT_TRUE(drv->OpenPort());

  standing.clear();
  ASSERT_TRUE(peer.Unplug());
  ASSERT_TRUE(PumpUntil([&] { return drv->DeviceLost(); }));

  // Another adapter takes the number: the line behind it answers, but it is not ours.
  standing = {other};
  ASSERT_TRUE(peer.Replug());
  ASSERT_TRUE(PumpUntil([&] { return !drv->LostDeviceNote().empty(); }));
  EXPECT_EQ(drv->LostDeviceNote(), "COM1 is now " + win32::DeviceWords(other) + "; waiting for " +
                                       win32::DeviceWords(ours));
  EXPECT_EQ(signs, (std::vector<bool>{true, true}));  // the note changed while lost
  // Looked at twice more, and still not opened.
  const int looked = asked;
  ASSERT_TRUE(PumpUntil([&] { return asked >= looked + 2; }));
  EXPECT_TRUE(drv->DeviceLost());
  ASSERT_TRUE(peer.Write("not for us"));

  // Ours is back: opened with both queues purged.
  standing = {ours};
  ASSERT_TRUE(PumpUntil([&] { return !drv->DeviceLost(); }));
  EXPECT_EQ(signs, (std::vector<bool>{true, true, false}));
  ASSERT_TRUE(peer.Write("ours"));
  EXPECT_TRUE(PumpUntil([&] { return received == "ours"; })) << received;
}

TEST(Win32CatalogueTest, TheSystemKnowsThePortsThePrefixBinds) {
  const std::vector<PortDevice> ports = win32::SystemPortCatalogue()->Ports();
  for (const PortDevice& port : ports) {
    std::cout << port.PortName << ": target \"" << port.Target << "\", instance \""
              << port.InstanceId << "\", name \"" << port.FriendlyName << "\", maker \""
              << port.Maker << "\"\n";
  }
  // COM1 and COM12 lead to the test's line; COM16 to nothing.
  ASSERT_TRUE(win32::FindPort(ports, "COM1").has_value());
  ASSERT_TRUE(win32::FindPort(ports, "COM12").has_value());
  EXPECT_FALSE(win32::FindPort(ports, "COM16").has_value());
  Win32CommApi api;
  EXPECT_NE(api.DescribePort("COM1"), "no device");
  EXPECT_EQ(api.DescribePort("COM16"), "no device");
  const std::string above = api.DescribePortsAbove(11);
  EXPECT_NE(above.find("\n  COM12"), std::string::npos) << above;
  EXPECT_NE(above.find("COM Port Number"), std::string::npos) << above;
}
