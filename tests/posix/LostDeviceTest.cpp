// An adapter pulled out and plugged back, played by pseudo-terminals: the POSIX layer keeps
// the driver's handle, lets the dead descriptor go, looks for the port name again at most
// twice a second of its clock, and re-attaches the handle with the last line settings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "ClockedCommApi.h"
#include "PtyDriverFixture.h"
#include "PtyPort.h"
#include "SerialDrv.h"
#include "StrangerTerminal.h"
#include "posix/Termios2.h"

namespace {

constexpr comm::Handle kFirst = 1;  // the layer's first handle

class LostDeviceTest : public PtyDriverFixture<ClockedCommApi> {
 protected:
  // Pulls the adapter out and lets one poll tick notice.
  void Unplug() {
    port.Unplug();
    api.Tick();
    ASSERT_TRUE(drv->DeviceLost());
  }

  // Ticks every 50 ms of the layer's clock until the device is back; the milliseconds it took.
  comm::DWORD TickUntilBack(comm::DWORD limitMs = 5000) {
    comm::DWORD waited = 0;
    while (drv->DeviceLost() && waited < limitMs) {
      api.Now += 50;
      waited += 50;
      api.Tick();
    }
    return waited;
  }

  // Bytes from the peer reach the driver's receive event, whole.
  std::string ReceiveFromPeer(const std::string& bytes, comm::Handle handle = kFirst) {
    blocks.clear();
    port.Write(bytes);
    EXPECT_TRUE(WaitForQueued(api.DescriptorOf(handle), static_cast<int>(bytes.size())));
    api.Tick();
    std::string got;
    for (const auto& block : blocks) got += block;
    return got;
  }
};

TEST_F(LostDeviceTest, APeerThatClosesMakesTheDeviceLostAndEveryCallAnswersQuietly) {
  ASSERT_TRUE(drv->OpenPort());
  const int fd = api.DescriptorOf(kFirst);
  ASSERT_GE(fd, 0);
  Unplug();

  // The dead descriptor is closed at once; the handle stays open for the driver.
  EXPECT_EQ(api.DescriptorOf(kFirst), -1);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  EXPECT_TRUE(drv->IsPortOpen());

  comm::DWORD errors = 0;
  comm::COMSTAT stat;
  EXPECT_FALSE(api.ClearCommError(kFirst, &errors, &stat));
  char buffer[16];
  comm::DWORD moved = 99;
  EXPECT_FALSE(api.ReadFile(kFirst, buffer, sizeof buffer, &moved));
  EXPECT_EQ(moved, 0u);
  moved = 99;
  EXPECT_TRUE(api.WriteFile(kFirst, "abc", 3, &moved));
  EXPECT_EQ(moved, 0u);
  EXPECT_TRUE(api.PurgeComm(kFirst, comm::PURGE_RXCLEAR | comm::PURGE_TXCLEAR));
  EXPECT_TRUE(api.SetupComm(kFirst, 100, 100));
  comm::DCB dcb;
  dcb.BaudRate = 19200;
  dcb.ByteSize = 8;
  EXPECT_TRUE(api.SetCommState(kFirst, dcb));

  // The driver's own rules: a tick reads nothing, a send ends at once with nothing sent.
  api.Tick();
  EXPECT_TRUE(blocks.empty());
  EXPECT_EQ(drv->OutputFreeSpace(), 0);
  EXPECT_EQ(drv->WriteData("ping\r", 5), 0);
}

TEST_F(LostDeviceTest, WhileLostThePortIsLookedForAtMostTwiceASecond) {
  ASSERT_TRUE(drv->OpenPort());
  Unplug();
  // Poll ticks at the same moment cost no attempt: nothing but the clock is asked.
  for (int i = 0; i < 1000; ++i) api.Tick();
  EXPECT_EQ(api.ReattachAttempts(kFirst), 0u);
  api.Now += 499;
  api.Tick();
  EXPECT_EQ(api.ReattachAttempts(kFirst), 0u);
  api.Now += 1;  // half a second after the loss, across the clock's wrap
  for (int i = 0; i < 10; ++i) api.Tick();
  EXPECT_EQ(api.ReattachAttempts(kFirst), 1u);

  // Ten seconds of 10 ms ticks (five times the default rate), and sends meanwhile.
  for (int i = 0; i < 1000; ++i) {
    api.Now += 10;
    api.Tick();
    if (i % 100 == 0) {
      EXPECT_FALSE(drv->WriteString("x"));
    }
  }
  EXPECT_LE(api.ReattachAttempts(kFirst), 1u + 2 * 10);
  EXPECT_GE(api.ReattachAttempts(kFirst), 1u + 2 * 10 - 1);
  EXPECT_TRUE(drv->DeviceLost());
}

TEST_F(LostDeviceTest, ANewDeviceOnTheSameLinkIsReattachedWithTheLastSettings) {
  ASSERT_TRUE(drv->OpenPort());
  drv->SetComPortSpeed(br56000);
  drv->SetComPortStopBits(sb2BITS);
  drv->SetComPortHwHandshaking(hhRTSCTS);
  drv->SetComPortSwHandshaking(shXONXOFF);
  Unplug();
  drv->SetComPortSpeed(br14400);  // changed while the adapter is out: this one counts

  port.Replug();
  EXPECT_LE(TickUntilBack(), 1000u);
  EXPECT_FALSE(drv->DeviceLost());
  EXPECT_GE(api.DescriptorOf(kFirst), 0);

  std::uint32_t in = 0, out = 0;
  ASSERT_EQ(GetLineRates(port.Peer(), in, out), 0);
  EXPECT_EQ(out, 14400u);
  EXPECT_EQ(in, 14400u);
  termios t{};
  ASSERT_EQ(tcgetattr(port.Peer(), &t), 0);
  EXPECT_NE(t.c_cflag & CSTOPB, 0u);
  EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);

  // Every byte value, both ways, exactly (XON/XOFF off, so that 17 and 19 are data).
  drv->SetComPortSwHandshaking(shNONE);
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  ASSERT_TRUE(drv->WriteString(all));
  EXPECT_EQ(port.Read(all.size()), all);
  EXPECT_EQ(ReceiveFromPeer(all), all);
}

TEST_F(LostDeviceTest, TwentyUnplugsAndReplugsLeaveNoDescriptorBehind) {
  ASSERT_TRUE(drv->OpenPort());
  const std::size_t before = OpenDescriptorCount();
  for (int cycle = 0; cycle < 20; ++cycle) {
    Unplug();
    port.Replug();
    ASSERT_LE(TickUntilBack(), 1000u) << "cycle " << cycle;
    ASSERT_EQ(ReceiveFromPeer("cycle " + std::to_string(cycle)), "cycle " + std::to_string(cycle));
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
  drv->ClosePort();
  EXPECT_EQ(OpenDescriptorCount(), before - 1);
}

TEST_F(LostDeviceTest, OffWhileLostClosesAndOnOpensOnceTheDeviceIsBack) {
  ASSERT_TRUE(drv->OpenPort());
  Unplug();
  drv->ClosePort();
  EXPECT_FALSE(drv->IsPortOpen());
  EXPECT_FALSE(drv->DeviceLost());
  // The link dangles: ON says which device is missing.
  EXPECT_FALSE(drv->OpenPort());
  const comm::OpenFailure why = drv->LastOpenFailure();
  EXPECT_EQ(why.Reason, comm::OpenFailureReason::kNoSuchDevice);
  EXPECT_NE(why.Message.find(port.DevicePath() + ", which does not exist"), std::string::npos)
      << why.Message;

  port.Replug();
  ASSERT_TRUE(drv->OpenPort());
  EXPECT_FALSE(drv->DeviceLost());
  EXPECT_EQ(ReceiveFromPeer("back", kFirst + 1), "back");  // a new open, a new handle
}

TEST_F(LostDeviceTest, AHeldDeviceIsNotTakenOnReturn) {
  ASSERT_TRUE(drv->OpenPort());
  Unplug();
  port.Replug();
  // Another program takes the returned adapter first, exclusively.
  const int other = open(port.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
  TickUntilBack(2000);
  EXPECT_TRUE(drv->DeviceLost());
  EXPECT_EQ(api.DescriptorOf(kFirst), -1);
  // Once it lets go, the port is taken back.
  ioctl(other, TIOCNXCL);
  close(other);
  EXPECT_LE(TickUntilBack(), 1000u);
  EXPECT_EQ(ReceiveFromPeer("mine"), "mine");
}

}  // namespace

// Bytes that reach the returning device before it is taken back belong to no command of
// this session: they are dropped, and what comes after arrives whole.
TEST_F(LostDeviceTest, AReturnedDeviceStartsWithEmptyQueues) {
  ASSERT_TRUE(drv->OpenPort());
  Unplug();
  port.Replug();
  port.Write("stale\n");  // a whole line: the new line is still cooked until it is opened
  ASSERT_TRUE(port.WaitForDeviceQueued(6));
  blocks.clear();
  EXPECT_LE(TickUntilBack(), 1000u);
  api.Tick();
  EXPECT_TRUE(blocks.empty()) << blocks.front();
  EXPECT_EQ(ReceiveFromPeer("fresh"), "fresh");
}

// The port was linked straight to a pseudo-terminal whose far end went away, and another
// program's terminal got its number: the port waits and leaves that terminal alone, and
// says why, until the operator points the link anew.
TEST_F(LostDeviceTest, AStrangersTerminalAtTheOldNameIsNeverOpened) {
  ASSERT_TRUE(drv->OpenPort());
  const std::string name = port.DevicePath();
  port.UnplugAndFreeNumber();
  api.Tick();
  ASSERT_TRUE(drv->DeviceLost());
  const StrangerTerminal stranger(name);
  if (!stranger.Got()) GTEST_SKIP() << "another program took " << name << " first";
  const termios before = stranger.Settings();
  stranger.Type("secret\n");
  ASSERT_EQ(stranger.Waiting(), 7);

  EXPECT_EQ(TickUntilBack(3000), 3000u);  // six looks at the name
  EXPECT_GE(api.ReattachAttempts(kFirst), 5u);
  EXPECT_TRUE(drv->DeviceLost());
  EXPECT_EQ(api.DescriptorOf(kFirst), -1);
  EXPECT_NE(drv->LostDeviceNote().find(name + " may now be another program's line"),
            std::string::npos)
      << drv->LostDeviceNote();
  EXPECT_TRUE(blocks.empty());
  // Its owner still has what was typed, and its settings are as the owner left them.
  EXPECT_EQ(stranger.Waiting(), 7);
  const termios after = stranger.Settings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_NE(after.c_lflag & (ICANON | ECHO), 0u);

  // The operator points the link at the module's new line: that is taken at once.
  port.Replug();
  EXPECT_LE(TickUntilBack(), 1000u);
  EXPECT_EQ(drv->LostDeviceNote(), "");
  EXPECT_EQ(ReceiveFromPeer("module"), "module");
}
