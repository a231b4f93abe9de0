// What each COM number leads to, as the port list's items tell it: a fake sysfs and a fake
// folder of stable names laid out as the kernel and udev lay them out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "FakeSysfs.h"
#include "posix/PortDescription.h"

namespace fs = std::filesystem;

class PortDescriptionTest : public ::testing::Test {
 protected:
  fs::path AddTty(const std::string& name, const std::map<std::string, std::string>& usb = {}) {
    return sys.AddTty(name, usb);
  }

  std::string Describe(const PortResolution& port) {
    return DescribePortDevice(port, sys.ClassTty(), sys.ById());
  }

  FakeSysfs sys;
  const fs::path root = sys.Root();
};

TEST_F(PortDescriptionTest, AUsbAdapterIsNamedAsTheSystemKnowsIt) {
  const fs::path node = AddTty("ttyUSB0", {{"idVendor", "0403"},
                                           {"idProduct", "6001"},
                                           {"manufacturer", "FTDI"},
                                           {"product", "FT232R USB UART"},
                                           {"serial", "A1B2C3"}});
  EXPECT_EQ(Describe({node.string(), "", "", false}),
            node.string() + " \u2014 FTDI FT232R USB UART, serial A1B2C3");
}

TEST_F(PortDescriptionTest, WithoutNamesInSysfsTheStableNameSays) {
  const fs::path node = AddTty("ttyACM0", {{"idVendor", "2341"}, {"idProduct", "0043"}});
  // Without maker and product the numbers are all sysfs has.
  EXPECT_EQ(Describe({node.string(), "", "", false}), node.string() + " \u2014 USB 2341:0043");

  const fs::path bare = root / "dev" / "ttyUSB5";  // no sysfs entry at all
  std::ofstream(bare).put('\n');
  fs::create_symlink("../dev/ttyUSB5", root / "by-id" / "usb-Prolific_PL2303-if00-port0");
  EXPECT_EQ(Describe({bare.string(), "", "", false}),
            bare.string() + " \u2014 usb-Prolific_PL2303-if00-port0");
}

TEST_F(PortDescriptionTest, LinksNumberedPortsAndNothing) {
  const fs::path onBoard = AddTty("ttyS0");
  EXPECT_EQ(Describe({onBoard.string(), "", "", false}), onBoard.string());

  const fs::path usb = AddTty("ttyUSB1", {{"idVendor", "1a86"}, {"product", "USB Serial"}});
  const std::string link = "/cfg/varmo-terminal/ports/COM2";
  EXPECT_EQ(Describe({link, "", usb.string(), false}),
            usb.string() + " \u2014 USB Serial\n(through the link " + link + ")");

  EXPECT_EQ(Describe({link, "", "/dev/serial/by-id/usb-gone", true}),
            "no device: " + link + " points to /dev/serial/by-id/usb-gone, which does not exist");
  EXPECT_EQ(Describe({}), "no device");
}
