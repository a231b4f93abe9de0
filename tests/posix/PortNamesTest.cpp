// COM numbers resolved to devices: links first, then the serial devices present.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "posix/PortNames.h"

namespace fs = std::filesystem;

// Each test gets a fresh temporary tree. In it, links holds the COM links, and class is filled by
// AddTty in the layout of the kernel's tty class folder.
class PortNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so the template has to be a writable array
    // rather than a string literal.
    char folder[] = "/tmp/varmo-names-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root = folder;
    fs::create_directories(root / "links");
  }
  // remove_all deletes the symlinks themselves, not their targets, so /dev/null is untouched.
  void TearDown() override { fs::remove_all(root); }

  // A tty class entry as the kernel lays it out; type < 0 leaves the type file out.
  void AddTty(const std::string& name, bool hasDevice, int type = -1) {
    const fs::path entry = root / "class" / name;
    fs::create_directories(entry);
    // A device subfolder marks a tty with hardware behind it; entries without one are left out of
    // the list.
    if (hasDevice) fs::create_directories(entry / "device");
    if (type >= 0) std::ofstream(entry / "type") << type << "\n";
  }

  fs::path root;
};

// USB names sort by number, so ttyUSB2 comes before ttyUSB10, which a plain string sort would
// reverse. ACM devices follow, then the ttyS ports. ttyS1 is dropped for its type 0, and tty1 and
// console are dropped for having no device.
TEST_F(PortNamesTest, DevicesComeUsbFirstInNumericOrderThenRealOnBoardPorts) {
  AddTty("ttyUSB10", true);
  AddTty("ttyUSB2", true);
  AddTty("ttyACM0", true);
  AddTty("ttyS1", true, 0);  // reserved by the kernel, no UART behind it
  AddTty("ttyS0", true, 4);
  AddTty("ttyS10", true, 4);
  AddTty("tty1", false);  // a virtual console
  AddTty("console", false);
  EXPECT_EQ(ListSerialDevices((root / "class").string()),
            (std::vector<std::string>{"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyS0",
                                      "/dev/ttyS10"}));
  // A class folder that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(ListSerialDevices((root / "missing").string()).empty());
}

TEST_F(PortNamesTest, ALinkWinsOverTheDeviceList) {
  const std::vector<std::string> devices = {"/dev/ttyUSB0", "/dev/ttyS0"};
  fs::create_symlink("/dev/null", root / "links" / "COM2");
  const std::string links = (root / "links").string();

  // The link is chosen even though it leads to /dev/null. Path is the link itself, and Detail
  // names its destination.
  const auto linked = ResolvePortName("COM2", links, devices);
  EXPECT_EQ(linked.Path, (root / "links" / "COM2").string());
  EXPECT_NE(linked.Detail.find("/dev/null"), std::string::npos);

  // Without a link, COM1 takes the first listed device, and the name is matched regardless of
  // case. COM3 with two devices resolves to nothing, and Detail gives the count.
  EXPECT_EQ(ResolvePortName("COM1", links, devices).Path, "/dev/ttyUSB0");
  EXPECT_EQ(ResolvePortName("com1", links, devices).Path, "/dev/ttyUSB0");
  const auto none = ResolvePortName("COM3", links, devices);
  EXPECT_TRUE(none.Path.empty());
  EXPECT_NE(none.Detail.find("only 2 serial device"), std::string::npos);
  // Numbering starts at 1, and only digits may follow COM.
  EXPECT_TRUE(ResolvePortName("COM0", links, devices).Path.empty());
  // One rule with the Windows layer: a leading zero names no port.
  EXPECT_TRUE(ResolvePortName("COM01", links, devices).Path.empty());
  EXPECT_TRUE(ResolvePortName("LPT1", links, devices).Path.empty());
  EXPECT_TRUE(ResolvePortName("COM", links, devices).Path.empty());
  EXPECT_TRUE(ResolvePortName("COM1x", links, devices).Path.empty());
}

TEST_F(PortNamesTest, ADanglingLinkStillNamesItsPath) {
  fs::create_symlink("/dev/ttyUSB99-gone", root / "links" / "COM4");
  // A dangling link still resolves to the link path. Dangling is set, and Target holds the missing
  // destination.
  const auto gone = ResolvePortName("COM4", (root / "links").string(), {});
  EXPECT_EQ(gone.Path, (root / "links" / "COM4").string());
  EXPECT_TRUE(gone.Dangling);
  EXPECT_EQ(gone.Target, "/dev/ttyUSB99-gone");
  EXPECT_NE(gone.Detail.find("points to /dev/ttyUSB99-gone"), std::string::npos) << gone.Detail;

  // A relative link is named as the absolute path it means.
  fs::create_symlink("../gone/ttyUSB3", root / "links" / "COM5");
  // The relative destination is taken from the link's own folder: links/../gone/ttyUSB3 becomes
  // root/gone/ttyUSB3.
  EXPECT_EQ(ResolvePortName("COM5", (root / "links").string(), {}).Target,
            (root / "gone" / "ttyUSB3").string());

  // A link that leads somewhere names where it finally leads.
  fs::create_symlink("/dev/null", root / "links" / "null");
  // COM6 leads to another link. Target is the final destination, /dev/null, not the intermediate
  // link.
  fs::create_symlink(root / "links" / "null", root / "links" / "COM6");
  const auto chained = ResolvePortName("COM6", (root / "links").string(), {});
  EXPECT_FALSE(chained.Dangling);
  EXPECT_EQ(chained.Target, "/dev/null");
}

// XDG_CONFIG_HOME plus varmo-terminal/ports wins when it is set. Without it, the folder is
// HOME/.config/varmo-terminal/ports.
TEST(PortLinkFolder, FollowsXdgConfigHomeThenHome) {
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string keep = savedXdg != nullptr ? savedXdg : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(PortLinkFolder(), "/cfg/varmo-terminal/ports");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/tech", 1);
  EXPECT_EQ(PortLinkFolder(), "/home/tech/.config/varmo-terminal/ports");
  if (savedXdg != nullptr) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}
