// What the layer makes of the system's catalogue of ports: which device each COM number
// is, the ports a list of COM1 to COM16 cannot offer, and which device may come back.
#include <gtest/gtest.h>

#include <memory>

#include "FakePortCatalogue.h"
#include "win32/PortReturn.h"
#include "win32/PortWords.h"
#include "win32/Win32CommApi.h"

using win32::PortDevice;

namespace {

// Two adapters that both claim COM3 but have different instance IDs; the return cases below tell
// them apart by that ID alone.
const PortDevice kFtdi{"COM3", "\\Device\\VCP0", "FTDIBUS\\VID_0403+PID_6001+A1B2C3A\\0000",
                       "USB Serial Port (COM3)", "FTDI"};
const PortDevice kProlific{"COM3", "\\Device\\ProlificSerial0",
                           "USB\\VID_067B&PID_2303\\5&1A2B3C4&0&2",
                           "Prolific USB-to-Serial Comm Port (COM3)", "Prolific"};
const PortDevice kCdc{"COM17", "\\Device\\USBSER000", "USB\\VID_2341&PID_0043\\75833353035351F0E1",
                      "USB Serial Device (COM17)", "Microsoft"};
const PortDevice kBoard{"COM1", "\\Device\\Serial0", "ACPI\\PNP0501\\0",
                        "Communications Port (COM1)", "(Standard port types)"};
// A port bound by name only: a target device but no instance ID, friendly name or maker.
const PortDevice kBound{"COM2", "\\Device\\Serial1", "", "", ""};

}  // namespace

TEST(PortWordsTest, AnInstanceIdGivesTheAdaptersUsbIdentity) {
  const std::pair<const char*, const char*> cases[] = {
      {"USB\\VID_0403&PID_6001\\A1B2C3", "USB 0403:6001, serial A1B2C3"},
      {"usb\\vid_10c4&pid_ea60\\0001", "USB 10C4:EA60, serial 0001"},
      // Made up from the place on the bus: no serial number.
      {"USB\\VID_067B&PID_2303\\5&1A2B3C4&0&2", "USB 067B:2303"},
      // The maker's own bus, with the serial number (and port letter) in the middle.
      {"FTDIBUS\\VID_0403+PID_6001+A1B2C3A\\0000", "USB 0403:6001, serial A1B2C3A"},
      {"ACPI\\PNP0501\\0", ""},
      {"USB\\VID_04&PID_6001\\X", ""},
      {"", ""},
  };
  // UsbWords takes the vendor and product IDs from either form of instance ID and upper-cases
  // them. A last part that is a place on the bus gives no serial. An ID too short, or a bus that
  // is not USB, gives an empty string.
  for (const auto& [id, words] : cases) EXPECT_EQ(win32::UsbWords(id), words) << id;
}

TEST(PortWordsTest, EachComNumberSaysWhichDeviceItIs) {
  // One list holds the board port, the bound port, the COM3 adapter and the COM17 device, so each
  // case shows which form of words DescribePortOn picks.
  const std::vector<PortDevice> ports = {kBoard, kBound, kFtdi, kCdc};
  const std::pair<const char*, const char*> cases[] = {
      {"COM3", "USB Serial Port (COM3) by FTDI, USB 0403:6001, serial A1B2C3A"},
      {"com17", "USB Serial Device (COM17) by Microsoft, USB 2341:0043, serial 75833353035351F0E1"},
      {"COM1", "Communications Port (COM1) by (Standard port types), ACPI\\PNP0501\\0"},
      {"COM2", "COM2, a port without a Plug and Play device (\\Device\\Serial1)"},
      {"COM4", "no device"},
      {"COM03", "no device"},
  };
  // Lookup ignores letter case (com17) but not a leading zero (COM03). A device with an instance
  // ID but no USB identity is described by the ID itself; a port with no ID is described by its
  // target.
  for (const auto& [name, words] : cases) {
    EXPECT_EQ(win32::DescribePortOn(ports, name), words) << name;
  }
}

TEST(PortWordsTest, PortsAboveTheListAreNamedWithHowToRenumberThem) {
  // With nothing numbered above 16, the text is empty.
  EXPECT_EQ(win32::PortsAboveWords({kBoard, kFtdi}, 16), "");
  const std::string words =
      win32::PortsAboveWords({kBoard, kFtdi, kCdc, PortDevice{"COM40", "", "", "", ""}}, 16);
  EXPECT_NE(words.find("COM17: USB Serial Device (COM17)"), std::string::npos) << words;
  // Each port above the limit starts its own line, indented by two spaces; a record with only a
  // name is still listed.
  EXPECT_NE(words.find("\n  COM40"), std::string::npos) << words;
  // Ports within the limit stay out of the text.
  EXPECT_EQ(words.find("COM3"), std::string::npos) << words;
  for (const char* step :
       {"Device Manager", "Port Settings", "Advanced", "COM Port Number", "from 1 to 16"}) {
    EXPECT_NE(words.find(step), std::string::npos) << step << " in " << words;
  }
}

TEST(PortWordsTest, OnlyTheDeviceThatWasLostComesBack) {
  // The same instance ID in other letter case must still count as the same adapter.
  PortDevice ftdiElsewhere = kFtdi;  // the same adapter, its ID in other letter case
  ftdiElsewhere.InstanceId = "ftdibus\\vid_0403+pid_6001+a1b2c3a\\0000";
  PortDevice boundAnew = kBound;
  // Same name and empty identity, but a new target: the bound port now leads somewhere else.
  boundAnew.Target = "\\Device\\Serial7";
  struct Case {
    const char* Name;
    PortDevice Origin;
    std::optional<PortDevice> Now;
    bool Reopen;
    const char* Waiting;  // a part of the note; "" for none
  };
  const Case cases[] = {
      {"nothing at the name", kFtdi, std::nullopt, false, ""},
      {"the same adapter", kFtdi, ftdiElsewhere, true, ""},
      {"another adapter", kFtdi, kProlific, false,
       "COM3 is now Prolific USB-to-Serial Comm Port (COM3) by Prolific, USB 067B:2303; "
       "waiting for USB Serial Port (COM3) by FTDI, USB 0403:6001, serial A1B2C3A"},
      {"a bound port again", kBound, kBound, true, ""},
      {"a bound port leading elsewhere", kBound, boundAnew, false, "\\Device\\Serial7"},
      {"an adapter where a bound port was", kBound, kFtdi, false, "waiting for COM2"},
      {"a bound port where an adapter was", kFtdi, kBound, false, "waiting for USB Serial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // JudgeReturn compares the lost device with whatever holds the name now. It reopens only on a
    // match. Otherwise it leaves a note on what stands there and what is awaited, and no note at
    // all when nothing stands there.
    const win32::ReturnVerdict verdict = win32::JudgeReturn(c.Origin, c.Now);
    EXPECT_EQ(verdict.Reopen, c.Reopen);
    // An empty Waiting in the table means the note must be empty; any other text only has to
    // appear somewhere in the note.
    if (*c.Waiting == '\0') {
      EXPECT_EQ(verdict.Waiting, "");
    } else {
      EXPECT_NE(verdict.Waiting.find(c.Waiting), std::string::npos) << verdict.Waiting;
    }
  }
}

TEST(PortWordsTest, TheLayerTellsWhatTheCatalogueSaysAskingItOnceForAWholeList) {
  std::vector<PortDevice> standing = {kFtdi, kCdc};
  int asked = 0;
  // The fake counts each Ports call in asked.
  Win32CommApi api(std::make_unique<FakePortCatalogue>(standing, &asked));
  // The port list's tooltips: every item, then the list's own.
  for (int n = 1; n <= 16; ++n) {
    const std::string name = "COM" + std::to_string(n);
    EXPECT_EQ(api.DescribePort(name.c_str()),
              n == 3 ? win32::DeviceWords(kFtdi) : std::string("no device"));
  }
  EXPECT_NE(api.DescribePortsAbove(16).find("COM17"), std::string::npos);
  // Sixteen DescribePort calls and one DescribePortsAbove must cost a single catalogue read.
  EXPECT_EQ(asked, 1);

  // The fake holds a reference to standing, so a layer built on it sees this change at its next
  // read; the new layer no longer finds COM17.
  standing.pop_back();  // the adapter at COM17 pulled out: the next look at the list says so
  Win32CommApi later(std::make_unique<FakePortCatalogue>(standing));
  EXPECT_EQ(later.DescribePortsAbove(16), "");
}
