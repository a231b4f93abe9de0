// The trace of device calls: silent by default, and once the usual Qt rule switches
// "varmo.port.debug" on, one line for each call the driver makes, in order, with sizes and
// results, and one when the device is lost and when it is back.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <algorithm>
#include <string>
#include <vector>

#include "ClockedCommApi.h"
#include "FakeCommApi.h"
#include "PtyPort.h"
#include "SerialDrv.h"
#include "qt/TracingCommApi.h"

namespace {

struct Message {
  QtMsgType Type;
  std::string Category;
  std::string Text;
};

std::vector<Message>* captured = nullptr;

void Capture(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (captured == nullptr) return;
  captured->push_back(
      {type, context.category != nullptr ? context.category : "", text.toStdString()});
}

class TracingCommApiTest : public testing::Test {
 protected:
  void SetUp() override {
    captured = &messages;
    previous = qInstallMessageHandler(Capture);
  }
  void TearDown() override {
    qInstallMessageHandler(previous);
    captured = nullptr;
    QLoggingCategory::setFilterRules(QString());
  }

  // Open, settings, a tick that reads a reply, a send, a loss and a return, a close.
  void Session() {
    TSerialPortDriver driver(nullptr, traced);
    driver.SetComPort(pnCOM3);
    driver.OpenPort();
    fake.Arrive("OK\r");
    fake.Tick();
    driver.WriteString("$01M\r");
    fake.Lost = true;
    fake.Tick();
    fake.Tick();
    fake.Lost = false;
    fake.Tick();
    driver.ClosePort();
    fake.OpenFails = true;
    fake.Failure.Reason = comm::OpenFailureReason::kInUse;
    fake.Failure.Path = "/dev/ttyUSB0";
    fake.Failure.Detail = "Device or resource busy.";
    driver.OpenPort();
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Message& m : messages) texts.push_back(m.Text);
    return texts;
  }

  FakeCommApi fake;
  TracingCommApi traced{fake};
  std::vector<Message> messages;
  QtMessageHandler previous = nullptr;
};

}  // namespace

TEST_F(TracingCommApiTest, IsSilentUntilSwitchedOn) {
  Session();
  EXPECT_TRUE(messages.empty()) << messages.front().Text;
  EXPECT_FALSE(PortTrace().isDebugEnabled());
  EXPECT_STREQ(PortTrace().categoryName(), "varmo.port");
}

TEST_F(TracingCommApiTest, TellsEveryCallInOrderOnceSwitchedOn) {
  QLoggingCategory::setFilterRules(QStringLiteral("varmo.port.debug=true"));
  Session();
  for (const Message& m : messages) {
    EXPECT_EQ(m.Type, QtDebugMsg) << m.Text;
    EXPECT_EQ(m.Category, "varmo.port") << m.Text;
  }
  // The fake says no device path; a real layer names the device after the handle.
  const std::vector<std::string> expected = {
      "open COM3: handle 7",
      "settings 7: 9600 bit/s, 8 data bits, parity 0, stop bits code 0, flags 0x0011, "
      "XON 17 XOFF 19: ok",
      "purge 7: input output: ok",
      "queues 7: 2048 in, 2048 out: ok",
      "timeouts 7: ok",
      "status 7: 3 in, 0 out",
      "read 7: 3 of 2048 bytes: ok",
      "status 7: 0 in, 0 out",
      "write 7: 5 of 5 bytes: ok",
      "status 7: 0 in, 0 out",
      "read 7: 0 of 2048 bytes: ok",
      "device of 7 lost; the layer looks for it again",
      "status 7: 0 in, 0 out",
      "read 7: 0 of 2048 bytes: ok",
      "status 7: 0 in, 0 out",
      "read 7: 0 of 2048 bytes: ok",
      "device of 7 back, opened again",
      "close 7: ok",
      "open COM3: failed, in use; device \"/dev/ttyUSB0\"; Device or resource busy.",
  };
  EXPECT_EQ(Texts(), expected);
}

TEST_F(TracingCommApiTest, FailedCallsSayTheyFailed) {
  QLoggingCategory::setFilterRules(QStringLiteral("varmo.port.debug=true"));
  TSerialPortDriver driver(nullptr, traced);
  driver.SetComPort(pnCOM1);
  driver.OpenPort();
  messages.clear();
  fake.StatusFails = true;
  fake.Tick();
  fake.StatusFails = false;
  fake.ReadFails = true;
  fake.Arrive("x");
  fake.Tick();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"status 7: failed", "status 7: 1 in, 0 out",
                                               "read 7: 0 of 2048 bytes: failed"}));
}

// The real layer names the device a port resolved to, and the one it opened again.
TEST_F(TracingCommApiTest, NamesTheDeviceOpenedAndTheOneOpenedAgain) {
  QLoggingCategory::setFilterRules(QStringLiteral("varmo.port.debug=true"));
  PtyPort port(1);
  ClockedCommApi device;
  TracingCommApi tracedDevice(device);
  TSerialPortDriver driver(nullptr, tracedDevice);
  driver.SetComPort(pnCOM1);
  ASSERT_TRUE(driver.OpenPort());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().Text,
            "open COM1: handle 1 at " + port.LinkPath() + " -> " + port.DevicePath());

  port.Unplug();
  device.Tick();
  port.Replug();  // a fresh line behind the same link, pointed anew
  device.Now += 1000;
  device.Tick();
  const std::vector<std::string> texts = Texts();
  const auto has = [&texts](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  EXPECT_TRUE(has("device of 1 lost; the layer looks for it again"));
  EXPECT_TRUE(
      has("device of 1 back, opened again at " + port.LinkPath() + " -> " + port.DevicePath()))
      << port.DevicePath();
}
