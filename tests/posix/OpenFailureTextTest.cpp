// The words the POSIX layer gives the operator when a port does not open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "posix/OpenFailureText.h"

namespace {

using comm::OpenFailure;
using comm::OpenFailureReason;

// One parameter row. The name becomes the test's suffix, so every name must be unique and usable
// as an identifier. Each string in says must appear somewhere in the text. Target is passed as the
// place a link leads, and stays empty where no link is involved.
struct TextCase {
  const char* name;
  OpenFailure failure;
  std::vector<std::string> says;
  std::string target = {};  // what a link leads to
};

class OpenFailureTextTest : public testing::TestWithParam<TextCase> {};

// Only containment is checked, so the rest of the wording and the order of the fragments may
// change freely. A missing fragment fails and prints the whole text.
TEST_P(OpenFailureTextTest, SaysWhatHappenedAndWhatToDo) {
  const TextCase& c = GetParam();
  // The folder and the user name are fixed so that the advice fragments can quote them literally,
  // as in the ln -s line and the usermod command.
  const std::string text =
      DescribeOpenFailure(c.failure, "/cfg/varmo-terminal/ports", "ann", c.target);
  for (const std::string& part : c.says) EXPECT_NE(text.find(part), std::string::npos) << text;
}

// With an empty group, the permission advice falls back to the dialout group. The three link cases
// pass a target, so the text names both the link path and where it leads.
INSTANTIATE_TEST_SUITE_P(
    Reasons, OpenFailureTextTest,
    testing::Values(
        TextCase{"nothing_bound",
                 {OpenFailureReason::kNoSuchDevice, "COM4", "", "No COM4 link.", "", ""},
                 {"COM4 is not connected to any device. No COM4 link.",
                  "ln -s /dev/ttyUSB0 /cfg/varmo-terminal/ports/COM4"}},
        TextCase{
            "device_gone",
            {OpenFailureReason::kNoSuchDevice, "COM1", "/dev/ttyUSB3", "gone", "", ""},
            {"COM1 resolved to /dev/ttyUSB3, but that device does not exist (gone)", "plugged in"}},
        TextCase{"permission",
                 {OpenFailureReason::kPermissionDenied, "COM2", "/dev/ttyS0", "", "uucp", ""},
                 {"not allowed", "group \"uucp\"", "sudo usermod -aG uucp ann"}},
        TextCase{"permission_unknown_group",
                 {OpenFailureReason::kPermissionDenied, "COM2", "/dev/ttyS0", "", "", ""},
                 {"sudo usermod -aG dialout ann"}},
        TextCase{"in_use",
                 {OpenFailureReason::kInUse, "COM1", "/dev/ttyACM0", "", "", ""},
                 {"/dev/ttyACM0, which another program is using", "press ON again"}},
        TextCase{"not_serial",
                 {OpenFailureReason::kNotASerialDevice, "COM3", "/dev/null", "", "", ""},
                 {"/dev/null, which is not a serial device"}},
        TextCase{"in_use_through_a_link",
                 {OpenFailureReason::kInUse, "COM1", "/cfg/varmo-terminal/ports/COM1", "", "", ""},
                 {"COM1 resolved to /dev/ttyUSB0 (through the link "
                  "/cfg/varmo-terminal/ports/COM1), which another program is using"},
                 "/dev/ttyUSB0"},
        TextCase{"dangling_link",
                 {OpenFailureReason::kNoSuchDevice, "COM1", "/cfg/varmo-terminal/ports/COM1",
                  "gone", "", ""},
                 {"/cfg/varmo-terminal/ports/COM1 points to /dev/ttyUSB7, which does not exist",
                  "plugged in"},
                 "/dev/ttyUSB7"},
        TextCase{"not_serial_through_a_link",
                 {OpenFailureReason::kNotASerialDevice, "COM3", "/cfg/varmo-terminal/ports/COM3",
                  "", "", ""},
                 {"COM3 resolved to /run/module.sock (through the link", "not a serial device"},
                 "/run/module.sock"},
        TextCase{"other",
                 {OpenFailureReason::kOther, "COM3", "/dev/x", "Odd.", "", ""},
                 {"/dev/x, which could not be opened. Odd."}}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// A default OpenFailure produces no text at all, and the target argument may be left out.
TEST(OpenFailureText, NoFailureHasNoWords) {
  EXPECT_EQ(DescribeOpenFailure({}, "/cfg", "ann"), "");
}

// HOME must be set, or the assertion stops the test.
TEST(OpenFailureText, TheHomeFolderIsWrittenAsTilde) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  // Only a leading home folder is replaced by a tilde; a path outside it is returned unchanged.
  EXPECT_EQ(ShortenHome(std::string(home) + "/.config/varmo-terminal/ports"),
            "~/.config/varmo-terminal/ports");
  EXPECT_EQ(ShortenHome("/elsewhere/ports"), "/elsewhere/ports");
}

}  // namespace
