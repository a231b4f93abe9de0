// Which device may take the place of one that went away under an open port, decided from a
// fake sysfs and the port's link: only the same adapter, the same on-board port, or what the
// operator binds the link to afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "FakeSysfs.h"
#include "posix/DeviceReturn.h"

namespace {

// A and B differ only in their serial numbers, so any verdict that tells them apart must rest on
// the serial.
const std::map<std::string, std::string> kAdapterA = {{"idVendor", "0403"},
                                                      {"idProduct", "6001"},
                                                      {"manufacturer", "FTDI"},
                                                      {"product", "FT232R USB UART"},
                                                      {"serial", "A1"}};
const std::map<std::string, std::string> kAdapterB = {{"idVendor", "0403"},
                                                      {"idProduct", "6001"},
                                                      {"manufacturer", "FTDI"},
                                                      {"product", "FT232R USB UART"},
                                                      {"serial", "B2"}};
// Two adapters of one make that carry no serial number.
const std::map<std::string, std::string> kPlain = {
    {"idVendor", "1a86"}, {"idProduct", "7523"}, {"product", "USB Serial"}};

// How COM1 resolves: by number to a device, or through its link.
struct Bench {
  // The fake sysfs that holds the device nodes, the tty class entries and the port links.
  FakeSysfs sys;
  std::string byNumber;  // the device COM1 is by number; empty when it goes through its link

  // A port taken by number skips link resolution entirely. Otherwise COM1 is resolved through the
  // links folder of the fake sysfs.
  PortResolution Resolve() const {
    if (!byNumber.empty()) return {byNumber, "", "", false};
    return ResolvePortName("COM1", sys.LinkFolder(), {});
  }
  // This only builds the path of a node under the fake root; it creates nothing. It lets a case
  // link to an existing node by its path again.
  std::string Dev(const std::string& name) const { return (sys.Root() / "dev" / name).string(); }
};

// One situation of a device lost under an open port. It holds how the bench looked at open time,
// what changed since, and the expected verdict.
struct ReturnCase {
  const char* name;
  std::function<void(Bench&)> opened;  // the bench when the port was opened
  std::function<void(Bench&)> now;     // what changed since the device was lost
  bool reopen;
  // An empty string means verdict.Waiting must be empty. Otherwise this text must occur somewhere
  // in the note.
  const char* waiting;  // a part of the note for the operator ("" : none)
};

// Each case runs on a fresh Bench, so no nodes or links carry over from one case to the next.
const ReturnCase kCases[] = {
    {"the same serial number under another number",
     [](Bench& b) { b.byNumber = b.sys.AddTty("ttyUSB0", kAdapterA, "1-1").string(); },
     [](Bench& b) {
       // Adapter A comes back as ttyUSB1 at bus place 1-2. Its serial still matches, so the port
       // reopens although both its number and its place changed.
       b.sys.Remove("ttyUSB0");
       b.byNumber = b.sys.AddTty("ttyUSB1", kAdapterA, "1-2").string();
     },
     true, ""},
    {"another serial number under the same number",
     [](Bench& b) { b.byNumber = b.sys.AddTty("ttyUSB0", kAdapterA).string(); },
     [](Bench& b) {
       // B now sits at the old number. The refusal's note names both B and the awaited A.
       b.sys.Remove("ttyUSB0");
       b.sys.AddTty("ttyUSB0", kAdapterB);
     },
     false,
     "ttyUSB0 is now another adapter (FTDI FT232R USB UART, serial B2); waiting for FTDI FT232R "
     "USB UART, serial A1"},
    {"no serial number, the same place on the bus",
     [](Bench& b) { b.byNumber = b.sys.AddTty("ttyUSB0", kPlain, "1-1.2").string(); },
     [](Bench& b) {
       // Without a serial number, the bus place 1-1.2 is what identifies the adapter, so a new
       // number at the same place is accepted.
       b.sys.Remove("ttyUSB0");
       b.byNumber = b.sys.AddTty("ttyUSB3", kPlain, "1-1.2").string();
     },
     true, ""},
    {"no serial number, another place on the bus",
     [](Bench& b) { b.byNumber = b.sys.AddTty("ttyUSB0", kPlain, "1-1.2").string(); },
     [](Bench& b) {
       // The same number at place 1-1.3 is refused, because the bus place no longer matches.
       b.sys.Remove("ttyUSB0");
       b.sys.AddTty("ttyUSB0", kPlain, "1-1.3");
     },
     false, "waiting for USB Serial at USB port 1-1.2"},
    {"a serial number where the lost adapter had none, at its place",
     [](Bench& b) { b.byNumber = b.sys.AddTty("ttyUSB0", kPlain, "1-1.2").string(); },
     [](Bench& b) {
       // The same make at the same place, but with serial C3. A serial appearing where the lost
       // adapter had none counts as another adapter.
       b.sys.Remove("ttyUSB0");
       auto serialised = kPlain;
       serialised["serial"] = "C3";
       b.sys.AddTty("ttyUSB0", serialised, "1-1.2");
     },
     false, "another adapter"},
    {"an on-board port at its path", [](Bench& b) { b.byNumber = b.sys.AddTty("ttyS0").string(); },
     [](Bench&) {}, true, ""},
    {"an adapter where an on-board port was",
     [](Bench& b) { b.byNumber = b.sys.AddTty("ttyS0").string(); },
     [](Bench& b) { b.byNumber = b.sys.AddTty("ttyUSB0", kAdapterB).string(); }, false,
     "waiting for the on-board port"},
    {"a pseudo-terminal under the same path",
     [](Bench& b) { b.sys.Link(1, b.sys.AddNode("pts3").string()); },
     [](Bench& b) {
       // The pseudo-terminal is recreated at the same path and the link is left untouched. A node
       // without an identity never matches, so a matching path alone does not reopen it.
       b.sys.AddNode("pts3");  // another program's terminal got the number
     },
     false, "may now be another program's line"},
    {"a link pointed at another device",
     [](Bench& b) { b.sys.Link(1, b.sys.AddNode("pts3").string()); },
     [](Bench& b) { b.sys.Link(1, b.sys.AddNode("pts7").string()); }, true, ""},
    {"a link made anew to the same device",
     [](Bench& b) { b.sys.Link(1, b.sys.AddNode("pts3").string()); },
     [](Bench& b) { b.sys.Link(1, b.Dev("pts3")); }, true, ""},
    {"a link to a stable name that follows the adapter to its new number",
     [](Bench& b) {
       // A stable by-id name points at A's node, and the port's link points at that name rather
       // than at ttyUSB0.
       const auto node = b.sys.AddTty("ttyUSB0", kAdapterA);
       const auto stable = b.sys.Root() / "by-id" / "usb-FTDI_A1-if00-port0";
       std::filesystem::create_symlink(node, stable);
       b.sys.Link(1, stable.string());
     },
     [](Bench& b) {
       b.sys.Remove("ttyUSB0");
       b.sys.AddTty("ttyUSB0", kAdapterB);  // B took the old number
       // The stable name is moved to A's new node at ttyUSB1, so resolving the link reaches A even
       // though B now holds ttyUSB0.
       const auto node = b.sys.AddTty("ttyUSB1", kAdapterA, "1-2");
       const auto stable = b.sys.Root() / "by-id" / "usb-FTDI_A1-if00-port0";
       std::filesystem::remove(stable);
       std::filesystem::create_symlink(node, stable);
     },
     true, ""},
    {"a link straight to a number that another adapter took",
     [](Bench& b) { b.sys.Link(1, b.sys.AddTty("ttyUSB0", kAdapterA).string()); },
     [](Bench& b) {
       // The link names ttyUSB0 directly, so after B takes that number it resolves to B and is
       // refused.
       b.sys.Remove("ttyUSB0");
       b.sys.AddTty("ttyUSB0", kAdapterB);
     },
     false, "waiting for FTDI FT232R USB UART, serial A1"},
    {"nothing at the name",
     [](Bench& b) { b.sys.Link(1, b.sys.AddTty("ttyUSB0", kAdapterA).string()); },
     [](Bench& b) { b.sys.Remove("ttyUSB0"); }, false, ""},
};

// For each case, the origin is recorded before the change, because the change may remove the nodes
// that IdentifyDevice reads.
TEST(DeviceReturn, OnlyTheLostDeviceOrANewBindingIsOpenedAgain) {
  for (const ReturnCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Bench bench;
    c.opened(bench);
    const PortResolution atOpen = bench.Resolve();
    // The origin pairs the identity of the device resolved at open time with the stamp of the port
    // link as it was then.
    const PortOrigin origin{IdentifyDevice(DeviceOf(atOpen), bench.sys.ClassTty()),
                            StampPortLink(atOpen)};
    c.now(bench);
    const PortResolution now = bench.Resolve();
    // The verdict weighs the origin against the current resolution and link stamp, reading
    // identities from the same tty class.
    const ReturnVerdict verdict =
        JudgeReturn(origin, now, StampPortLink(now), bench.sys.ClassTty());
    EXPECT_EQ(verdict.Reopen, c.reopen);
    // Tests for an empty C string by looking at its first character.
    if (*c.waiting == '\0') {
      EXPECT_EQ(verdict.Waiting, "");
    } else {
      EXPECT_NE(verdict.Waiting.find(c.waiting), std::string::npos) << verdict.Waiting;
    }
  }
}

// Each identity comes from the class entries of the fake sysfs. No device node is opened.
TEST(DeviceReturn, IdentityComesFromTheTtyClassWithoutOpeningTheDevice) {
  FakeSysfs sys;
  const DeviceIdentity usb =
      IdentifyDevice(sys.AddTty("ttyUSB4", kAdapterA, "2-1.4").string(), sys.ClassTty());
  EXPECT_EQ(usb.Kind, DeviceKind::kUsb);
  EXPECT_EQ(usb.Vendor, "0403");
  EXPECT_EQ(usb.Product, "6001");
  EXPECT_EQ(usb.Serial, "A1");
  EXPECT_EQ(usb.BusPosition, "2-1.4");
  // The words are the manufacturer and product followed by the serial. These are what the
  // operator's notes quote.
  EXPECT_EQ(IdentityWords(usb), "FTDI FT232R USB UART, serial A1");

  // ttyS1 has no USB attributes and is a UART. pts2 has no class entry at all, so it has no kind.
  EXPECT_EQ(IdentifyDevice(sys.AddTty("ttyS1").string(), sys.ClassTty()).Kind, DeviceKind::kUart);
  EXPECT_EQ(IdentifyDevice(sys.AddNode("pts2").string(), sys.ClassTty()).Kind, DeviceKind::kNone);
  // A UART that the kernel reserves without hardware behind it.
  const auto reserved = sys.AddTty("ttyS3");
  // Writing 0 into the UART's type file makes the same ttyS node count as having no kind.
  std::ofstream(sys.Root() / "class" / "ttyS3" / "type") << "0\n";
  EXPECT_EQ(IdentifyDevice(reserved.string(), sys.ClassTty()).Kind, DeviceKind::kNone);
  // Nothing is the same as a device without an identity, not even itself.
  const DeviceIdentity none = IdentifyDevice(sys.AddNode("pts2").string(), sys.ClassTty());
  // A device without an identity matches nothing, not even itself. This is why the recreated pts3
  // case is refused.
  EXPECT_FALSE(SameDevice(none, none));
}

}  // namespace
