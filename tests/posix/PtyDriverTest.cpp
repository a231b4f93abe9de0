// The driver on the real POSIX layer, over pseudo-terminals: what the far end sees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "ClockedCommApi.h"
#include "ManualTimerCommApi.h"
#include "PtyDriverFixture.h"
#include "PtyPort.h"
#include "SerialDrv.h"
#include "posix/OpenFailureText.h"
#include "posix/PortNames.h"
#include "posix/Termios2.h"

class PtyDriverTest : public PtyDriverFixture<ManualTimerCommApi> {
 protected:
  termios PeerAttributes() const {
    termios t{};
    EXPECT_EQ(tcgetattr(port.Peer(), &t), 0);
    return t;
  }
};

TEST_F(PtyDriverTest, ThePeerSeesEveryRateIncludingTheNonStandardOnes) {
  ASSERT_TRUE(drv->OpenPort());
  for (int i = 0; i < kBaudRateCount; ++i) {
    drv->SetComPortSpeed(static_cast<TComPortBaudRate>(i));
    std::uint32_t in = 0, out = 0;
    ASSERT_EQ(GetLineRates(port.Peer(), in, out), 0);
    EXPECT_EQ(out, kBaudRates[i]);
    EXPECT_EQ(in, kBaudRates[i]);
  }
}

TEST_F(PtyDriverTest, ThePeerSeesStopBitsHandshakesAndRawMode) {
  ASSERT_TRUE(drv->OpenPort());
  termios t = PeerAttributes();
  EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);

  drv->SetComPortStopBits(sb2BITS);
  drv->SetComPortHwHandshaking(hhRTSCTS);
  drv->SetComPortSwHandshaking(shXONXOFF);
  t = PeerAttributes();
  EXPECT_NE(t.c_cflag & CSTOPB, 0u);
  EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_EQ(t.c_cc[VSTART], 17);
  EXPECT_EQ(t.c_cc[VSTOP], 19);

  drv->SetComPortParity(ptMARK);
  EXPECT_EQ(PeerAttributes().c_cflag & (CMSPAR | PARODD), static_cast<tcflag_t>(CMSPAR | PARODD));
}

TEST_F(PtyDriverTest, OneAndAHalfStopBitsWithEightDataBitsLeaveTheLineAsItWas) {
  ASSERT_TRUE(drv->OpenPort());
  drv->SetComPortSpeed(br19200);
  drv->SetComPortStopBits(sb2BITS);
  const termios before = PeerAttributes();
  drv->SetComPortStopBits(sb1HALFBITS);
  const termios after = PeerAttributes();
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(cfgetospeed(&after), B19200);
}

TEST_F(PtyDriverTest, BytesCrossExactlyInBothDirections) {
  ASSERT_TRUE(drv->OpenPort());
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  drv->SetComPortSwHandshaking(shNONE);
  ASSERT_TRUE(drv->WriteString(all));
  EXPECT_EQ(port.Read(all.size()), all);

  port.Write(all);
  const int fd = api.DescriptorOf(1);
  ASSERT_TRUE(WaitForQueued(fd, 256));
  api.Tick();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0], all);
}

TEST_F(PtyDriverTest, PurgeDropsPendingInput) {
  ASSERT_TRUE(drv->OpenPort());
  port.Write("stale");
  ASSERT_TRUE(WaitForQueued(api.DescriptorOf(1), 5));
  drv->PurgeBuffers(true, false);
  api.Tick();
  EXPECT_TRUE(blocks.empty());
  port.Write("fresh");
  ASSERT_TRUE(WaitForQueued(api.DescriptorOf(1), 5));
  api.Tick();
  EXPECT_EQ(blocks, std::vector<std::string>{"fresh"});
}

TEST_F(PtyDriverTest, ASecondOpenOfAHeldPortFailsAndSaysWhy) {
  ASSERT_TRUE(drv->OpenPort());
  ManualTimerCommApi other;
  TSerialPortDriver second(nullptr, other);
  second.SetComPort(pnCOM1);
  EXPECT_FALSE(second.OpenPort());
  const comm::OpenFailure why = other.LastOpenFailure();
  EXPECT_EQ(why.Reason, comm::OpenFailureReason::kInUse);
  EXPECT_EQ(why.Path, port.LinkPath());
  EXPECT_EQ(why.PortName, "COM1");

  // Once released, it opens.
  drv->ClosePort();
  EXPECT_TRUE(second.OpenPort());
}

TEST_F(PtyDriverTest, OpenFailuresKeepTheirReasonAndPath) {
  // COM16 is bound to nothing as long as the machine has fewer than 16 serial devices: the
  // test must never open a real one.
  if (ListSerialDevices().size() >= 16) GTEST_SKIP() << "this machine has 16 serial devices";
  drv->SetComPort(pnCOM16);
  ASSERT_FALSE(drv->OpenPort());
  EXPECT_EQ(drv->LastOpenFailure().Reason, comm::OpenFailureReason::kNoSuchDevice);
  EXPECT_EQ(drv->LastOpenFailure().PortName, "COM16");
  EXPECT_EQ(drv->LastOpenFailure().Path, "");
  // The advice names the port-link folder that is in force ($XDG_CONFIG_HOME here).
  EXPECT_NE(drv->LastOpenFailure().Message.find(ShortenHome(port.ConfigHome()) +
                                                "/varmo-terminal/ports/COM16"),
            std::string::npos)
      << drv->LastOpenFailure().Message;

  PtyPort nullLink(3);
  std::filesystem::remove(nullLink.LinkPath());
  std::filesystem::create_symlink("/dev/null", nullLink.LinkPath());
  drv->SetComPort(pnCOM3);
  EXPECT_FALSE(drv->OpenPort());
  EXPECT_EQ(api.LastOpenFailure().Reason, comm::OpenFailureReason::kNotASerialDevice);

  std::filesystem::remove(nullLink.LinkPath());
  std::filesystem::create_symlink("/dev/ttyUSB-unplugged", nullLink.LinkPath());
  EXPECT_FALSE(drv->OpenPort());
  EXPECT_EQ(api.LastOpenFailure().Reason, comm::OpenFailureReason::kNoSuchDevice);
  EXPECT_EQ(api.LastOpenFailure().Path, nullLink.LinkPath());
  EXPECT_FALSE(drv->IsPortOpen());
}

TEST_F(PtyDriverTest, APeerThatStopsReadingEndsTheSendWithWhatWasSent) {
  ASSERT_TRUE(drv->OpenPort());
  drv->SetOutputTimeout(200);
  const std::string lots(200000, 'w');
  const auto start = std::chrono::steady_clock::now();
  const std::int32_t result = drv->WriteData(lots.data(), static_cast<std::int32_t>(lots.size()));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_LT(result, 0);
  EXPECT_GE(took, std::chrono::milliseconds(200));
  // Exactly the bytes reported as sent reach the peer.
  EXPECT_EQ(port.Read(static_cast<std::size_t>(-result), 300).size(),
            static_cast<std::size_t>(-result));
  EXPECT_TRUE(port.Drain().empty());
}

TEST_F(PtyDriverTest, AnUnpluggedPeerLeavesTheDriverQuiet) {
  ASSERT_TRUE(drv->OpenPort());
  port.Write("last words");
  ASSERT_TRUE(WaitForQueued(api.DescriptorOf(1), 10));
  api.Tick();
  port.Unplug();
  for (int i = 0; i < 5; ++i) api.Tick();
  EXPECT_EQ(blocks, std::vector<std::string>{"last words"});
  EXPECT_EQ(drv->OutputFreeSpace(), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(drv->WriteString("anyone?"));  // ends at once, not after OutputTimeout
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  drv->ClosePort();
  EXPECT_FALSE(drv->IsPortOpen());
  EXPECT_TRUE(drv->OpenPort() == false);
}

TEST_F(PtyDriverTest, CloseRestoresTheDeviceAsItWas) {
  const termios before = PeerAttributes();
  ASSERT_TRUE(drv->OpenPort());
  drv->SetComPortSpeed(br56000);
  drv->ClosePort();
  const termios after = PeerAttributes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

TEST_F(PtyDriverTest, FailedOpensLeaveNoDescriptorBehind) {
  ASSERT_TRUE(drv->OpenPort());
  ManualTimerCommApi other;
  TSerialPortDriver second(nullptr, other);
  const auto nullLink = std::filesystem::path(port.LinkPath()).parent_path() / "COM3";
  std::filesystem::create_symlink("/dev/null", nullLink);
  const std::size_t before = OpenDescriptorCount();
  for (int i = 0; i < 10; ++i) {
    second.SetComPort(pnCOM1);  // held by drv: the lock fails after the open
    EXPECT_FALSE(second.OpenPort());
    EXPECT_EQ(second.LastOpenFailure().Reason, comm::OpenFailureReason::kInUse);
    second.SetComPort(pnCOM3);  // not a terminal: the settings fail after the lock
    EXPECT_FALSE(second.OpenPort());
    EXPECT_EQ(second.LastOpenFailure().Reason, comm::OpenFailureReason::kNotASerialDevice);
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(PtyDriverTest, AnOrdinaryUsersPortRefusesEveryOtherOpenUntilClosed) {
  if (geteuid() == 0) GTEST_SKIP() << "root bypasses TIOCEXCL; the unprivileged run checks it";
  ASSERT_TRUE(drv->OpenPort());
  const int other = open(port.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  const int error = errno;
  if (other >= 0) close(other);
  EXPECT_LT(other, 0);
  EXPECT_EQ(error, EBUSY);
  drv->ClosePort();  // the flag is cleared, though the peer keeps the terminal alive
  const int after = open(port.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  EXPECT_GE(after, 0);
  if (after >= 0) close(after);
}

namespace {
// The POSIX layer with its modem-line requests recorded: a pseudo-terminal has no lines.
class ModemLineRecorder : public ManualTimerCommApi {
 public:
  std::vector<std::pair<int, bool>> Requests;  // (TIOCM_DTR or TIOCM_RTS, raised)

 protected:
  void SetModemLine(int fd, int line, bool on) override {
    Requests.emplace_back(line, on);
    ManualTimerCommApi::SetModemLine(fd, line, on);
  }
};
}  // namespace

TEST(PtyModemLines, DtrFollowsTheSettingAndRtsTheHandshake) {
  PtyPort port(1);
  struct Case {
    bool dtr;
    TComPortHwHandshaking handshake;
    std::vector<std::pair<int, bool>> asked;
  };
  for (const Case& c : {Case{true, hhNONE, {{TIOCM_DTR, true}, {TIOCM_RTS, false}}},
                        Case{false, hhNONE, {{TIOCM_DTR, false}, {TIOCM_RTS, false}}},
                        Case{true, hhRTSCTS, {{TIOCM_DTR, true}, {TIOCM_RTS, true}}},
                        Case{false, hhRTSCTS, {{TIOCM_DTR, false}, {TIOCM_RTS, true}}}}) {
    ModemLineRecorder api;
    TSerialPortDriver driver(nullptr, api);
    driver.SetComPort(pnCOM1);
    driver.SetEnableDTROnOpen(c.dtr);
    driver.SetComPortHwHandshaking(c.handshake);
    ASSERT_TRUE(driver.OpenPort());
    EXPECT_EQ(api.Requests, c.asked) << "DTR " << c.dtr << ", handshake " << int(c.handshake);
  }
}

namespace {
// A device whose output queue the test fills and drains, counting how often it is asked.
class QueueingDevice : public ManualTimerCommApi {
 public:
  int Queued = 0;
  int Asked = 0;

 protected:
  int QueuedOutput(int) override {
    ++Asked;
    return Queued;
  }
};

comm::DWORD OutQueue(QueueingDevice& api) {
  comm::DWORD errors = 0;
  comm::COMSTAT stat;
  EXPECT_TRUE(api.ClearCommError(1, &errors, &stat));
  return stat.cbOutQue;
}
}  // namespace

// An empty output queue stays empty until the program writes: idle ticks do not ask the
// device again, and the first query after a write does.
TEST(PtyOutputQueue, AskedAgainOnlyAfterAWrite) {
  PtyPort port(1);
  QueueingDevice api;
  TSerialPortDriver drv(nullptr, api);
  drv.SetComPort(pnCOM1);
  ASSERT_TRUE(drv.OpenPort());
  api.Asked = 0;
  EXPECT_EQ(OutQueue(api), 0u);
  for (int i = 0; i < 100; ++i) api.Tick();
  EXPECT_EQ(OutQueue(api), 0u);
  EXPECT_EQ(api.Asked, 1);

  api.Queued = 5;  // the write below is not sent yet
  comm::DWORD written = 0;
  ASSERT_TRUE(api.WriteFile(1, "$01M\r", 5, &written));
  ASSERT_EQ(written, 5u);
  EXPECT_EQ(OutQueue(api), 5u);
  EXPECT_EQ(OutQueue(api), 5u);  // not empty: asked each time
  api.Queued = 0;                // sent
  EXPECT_EQ(OutQueue(api), 0u);
  EXPECT_EQ(api.Asked, 4);
  api.Tick();
  EXPECT_EQ(api.Asked, 4);

  // A write that takes nothing leaves the queue as it was.
  ASSERT_TRUE(api.WriteFile(1, "", 0, &written));
  EXPECT_EQ(OutQueue(api), 0u);
  EXPECT_EQ(api.Asked, 4);
  EXPECT_EQ(port.Read(5), "$01M\r");
}

namespace {
comm::DWORD InQueue(PosixCommApi& api) {
  comm::DWORD errors = 0;
  comm::COMSTAT stat;
  EXPECT_TRUE(api.ClearCommError(1, &errors, &stat));
  return stat.cbInQue;
}

std::string ReadNow(PosixCommApi& api) {
  char buffer[16];
  comm::DWORD read = 0;
  EXPECT_TRUE(api.ReadFile(1, buffer, sizeof buffer, &read));
  return std::string(buffer, read);
}
}  // namespace

// A read returns what has arrived, whenever it comes: also in the same millisecond as a
// status query that found the input empty, and across the clock's wrap.
TEST(PtyRead, AReadRightAfterAnEmptyStatusQueryReturnsWhatHasArrived) {
  struct Case {
    const char* when;
    comm::DWORD laterMs;
  };
  for (const Case& c :
       {Case{"the same millisecond", 0}, Case{"the next millisecond, across the clock's wrap", 1},
        Case{"two milliseconds later", 2}, Case{"a tick later", 50}}) {
    SCOPED_TRACE(c.when);
    PtyPort port(1);
    ClockedCommApi api;
    api.Now = 0xFFFFFFFFu;
    TSerialPortDriver drv(nullptr, api);
    drv.SetComPort(pnCOM1);
    ASSERT_TRUE(drv.OpenPort());
    EXPECT_EQ(InQueue(api), 0u);
    port.Write("A");
    ASSERT_TRUE(WaitForQueued(api.DescriptorOf(1), 1));
    api.Now += c.laterMs;
    EXPECT_EQ(ReadNow(api), "A");
    EXPECT_EQ(ReadNow(api), "");
  }
}

// The driver's ticks deliver what the peer sends after idle ticks, on the tick that finds it.
TEST(PtyRead, BytesAfterIdleTicksReachTheReceiveEvent) {
  PtyPort port(1);
  ClockedCommApi api;
  TSerialPortDriver drv(nullptr, api);
  drv.SetComPort(pnCOM1);
  std::string got;
  drv.SetOnReceiveData([&](TComponent*, const std::uint8_t* data, std::int32_t size) {
    got.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
  });
  ASSERT_TRUE(drv.OpenPort());
  for (int i = 0; i < 3; ++i) api.Tick();
  EXPECT_EQ(got, "");
  port.Write("$01M\r");
  ASSERT_TRUE(WaitForQueued(api.DescriptorOf(1), 5));
  api.Tick();  // the same millisecond as the idle ticks: the status query counts the bytes
  EXPECT_EQ(got, "$01M\r");
}
