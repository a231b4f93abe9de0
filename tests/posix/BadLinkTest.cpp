// COM links to things that are not a working serial device: the layer's reason and the
// words of the error box, opened for real.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "ManualTimerCommApi.h"
#include "PtyPort.h"

namespace fs = std::filesystem;

namespace {

// One row of the parameter table, for a link target that is not a working serial device. The name
// becomes the test's name, so it may hold only letters, digits and underscores.
struct BadLink {
  const char* name;
  // Makes the thing the link points to, in folder; returns the link's target.
  std::function<std::string(const fs::path& folder)> make;
  // The reason LastOpenFailure must report after CreateFileA("COM3") has failed.
  comm::OpenFailureReason reason;
  std::vector<std::string> says;  // "$T" stands for the target
  // Fragments the message must not contain. They are searched for literally, because Replace is
  // not applied to them.
  std::vector<std::string> saysNot;
};

// Only the first "$T" is swapped for the target, and text without one comes back unchanged. For
// example, "COM3 resolved to $T" with the target "/dev/null" becomes "COM3 resolved to /dev/null".
std::string Replace(std::string text, const std::string& target) {
  const auto at = text.find("$T");
  if (at != std::string::npos) text.replace(at, 2, target);
  return text;
}

// The fixture's port is built with 3, and the test opens it by the name COM3.
class BadLinkTest : public testing::TestWithParam<BadLink> {
 protected:
  PtyPort port{3};
  ManualTimerCommApi api;
};

TEST_P(BadLinkTest, TheBoxSaysWhatTheLinkLeadsTo) {
  const BadLink& c = GetParam();
  // The target is made inside the port's configuration folder, so the socket, the FIFO and the
  // "folder" case all live beside the link.
  const std::string target = c.make(port.ConfigHome());
  // create_symlink fails when the path already exists, so the port's own link has to go first.
  fs::remove(port.LinkPath());
  fs::create_symlink(target, port.LinkPath());
  EXPECT_EQ(api.CreateFileA("COM3"), comm::kInvalidHandle);
  const comm::OpenFailure why = api.LastOpenFailure();
  EXPECT_EQ(why.Reason, c.reason) << why.Message;
  // Path names the link the operator set up, not the target it leads to.
  EXPECT_EQ(why.Path, port.LinkPath());
  for (const auto& part : c.says) {
    // For the "dangling_relative" case, the message must show the resolved absolute path and never
    // the "../" form.
    EXPECT_NE(why.Message.find(Replace(part, target)), std::string::npos) << why.Message;
  }
  for (const auto& part : c.saysNot) {
    EXPECT_EQ(why.Message.find(part), std::string::npos) << why.Message;
  }
}

// bind leaves a socket node at folder/module.sock. Copying at most sizeof sun_path - 1 bytes keeps
// the last byte of the zero-initialised address as the terminator.
std::string Socket(const fs::path& folder) {
  const std::string path = (folder / "module.sock").string();
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);  // the node stays
  return path;
}

// A named pipe, readable and writable by the owner only.
std::string Fifo(const fs::path& folder) {
  const std::string path = (folder / "module.fifo").string();
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  return path;
}

// These fragments are shared by the five not-a-serial-device cases. The advice about a missing
// adapter belongs only to dangling links, so it must not appear in their messages.
const std::vector<std::string> kNotSerial = {"COM3 resolved to $T", "which is not a serial device"};
const std::vector<std::string> kNoAdapterAdvice = {"does not exist", "plugged in"};

INSTANTIATE_TEST_SUITE_P(
    Targets, BadLinkTest,
    testing::Values(
        BadLink{"dangling",
                [](const fs::path&) { return std::string("/dev/ttyUSB7-gone"); },
                comm::OpenFailureReason::kNoSuchDevice,
                {"/varmo-terminal/ports/COM3 points to $T, which does not exist", "plugged in"},
                {}},
        BadLink{"dangling_relative",
                [](const fs::path&) { return std::string("../../gone/ttyUSB7"); },
                comm::OpenFailureReason::kNoSuchDevice,
                {"points to /tmp/varmo-ports-", "/gone/ttyUSB7, which does not exist"},
                {"../"}},
        BadLink{"socket", Socket, comm::OpenFailureReason::kNotASerialDevice, kNotSerial,
                kNoAdapterAdvice},
        BadLink{"fifo", Fifo, comm::OpenFailureReason::kNotASerialDevice, kNotSerial,
                kNoAdapterAdvice},
        BadLink{"controlling_terminal", [](const fs::path&) { return std::string("/dev/tty"); },
                comm::OpenFailureReason::kNotASerialDevice, kNotSerial, kNoAdapterAdvice},
        BadLink{"folder", [](const fs::path& folder) { return folder.string(); },
                comm::OpenFailureReason::kNotASerialDevice, kNotSerial, kNoAdapterAdvice},
        BadLink{"not_a_terminal", [](const fs::path&) { return std::string("/dev/null"); },
                comm::OpenFailureReason::kNotASerialDevice, kNotSerial, kNoAdapterAdvice}),
    [](const testing::TestParamInfo<BadLink>& info) { return std::string(info.param.name); });

// TIOCEXCL stops other users' opens but not root's: the layer reads the flag itself, so a
// held port is "in use" for root too, and the box names the device behind the link.
TEST(HeldPort, APortHeldExclusivelyIsInUseForEveryone) {
  PtyPort port{1};
  // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the pseudo-terminal
  // from becoming this process's controlling terminal.
  const int other = open(port.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // Exclusive mode is set on the device itself, so the layer's own open must see it.
  ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
  ManualTimerCommApi api;
  EXPECT_EQ(api.CreateFileA("COM1"), comm::kInvalidHandle);
  const comm::OpenFailure why = api.LastOpenFailure();
  EXPECT_EQ(why.Reason, comm::OpenFailureReason::kInUse);
  EXPECT_NE(why.Message.find("COM1 resolved to " + port.DevicePath() + " (through the link "),
            std::string::npos)
      << why.Message;
  EXPECT_NE(why.Message.find("which another program is using"), std::string::npos);

  // The exclusive flag is cleared before closing. The open that follows must then succeed, which
  // shows that the earlier refusal came from the hold alone.
  ioctl(other, TIOCNXCL);
  close(other);
  const comm::Handle h = api.CreateFileA("COM1");
  EXPECT_NE(h, comm::kInvalidHandle);
  api.CloseHandle(h);
}

}  // namespace
