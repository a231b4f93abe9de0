// The layer's contract where no device is needed: preconditions, failed opens, timers.
#include <gtest/gtest.h>

#include <vector>

#include "win32/Win32CommApi.h"
#include "win32/Win32TimerWindows.h"

using namespace comm;

TEST(Win32CommApiTest, EveryDeviceCallRefusesAHandleItDidNotOpen) {
  Win32CommApi api;
  // Zero, an arbitrary number and the invalid handle did not come from this api's CreateFileA, so
  // every call on them must refuse.
  for (Handle h : {Handle{0}, Handle{7}, kInvalidHandle}) {
    SCOPED_TRACE(h);
    DCB dcb;
    dcb.BaudRate = 9600;
    dcb.ByteSize = 8;
    COMSTAT stat;
    stat.cbInQue = 99;
    DWORD count = 99;
    char buffer[4] = {};
    EXPECT_FALSE(api.SetCommState(h, dcb));
    EXPECT_FALSE(api.PurgeComm(h, PURGE_RXCLEAR));
    EXPECT_FALSE(api.SetupComm(h, 64, 64));
    EXPECT_FALSE(api.SetCommTimeouts(h, COMMTIMEOUTS{}));
    EXPECT_FALSE(api.ClearCommError(h, nullptr, &stat));
    EXPECT_EQ(stat.cbInQue, 99u);  // left as the caller preset it
    EXPECT_FALSE(api.ReadFile(h, buffer, sizeof buffer, &count));
    // Even a refused read sets the count to zero, so count is set to 99 again before the write
    // proves the same for it.
    EXPECT_EQ(count, 0u);
    count = 99;
    EXPECT_FALSE(api.WriteFile(h, buffer, sizeof buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(api.CloseHandle(h));
  }
}

TEST(Win32CommApiTest, AFailedOpenSaysWhyInWindowsWords) {
  struct Case {
    const char* Name;
    const char* Path;
  };
  // COM16 is bound to nothing in the test's Wine prefix (nor on a usual test machine).
  for (const Case& c : {Case{"COM16", "\\\\.\\COM16"}, Case{"LPT1", ""}, Case{"", ""}}) {
    Win32CommApi api;
    // For each name the open fails. The failure keeps the name as given and the path made from it,
    // which is empty when the name is not a COM name.
    EXPECT_EQ(api.CreateFileA(c.Name), kInvalidHandle) << c.Name;
    const OpenFailure why = api.LastOpenFailure();
    EXPECT_EQ(why.Reason, OpenFailureReason::kNoSuchDevice) << c.Name << ": " << why.Detail;
    EXPECT_EQ(why.PortName, c.Name);
    EXPECT_EQ(why.Path, c.Path);
    EXPECT_FALSE(why.Detail.empty());
    EXPECT_NE(api.LastOpenFailure().Message.find("Device Manager"), std::string::npos)
        << api.LastOpenFailure().Message;
  }
  Win32CommApi api;
  // A null name also fails, as no such device.
  EXPECT_EQ(api.CreateFileA(nullptr), kInvalidHandle);
  EXPECT_EQ(api.LastOpenFailure().Reason, OpenFailureReason::kNoSuchDevice);
}

TEST(Win32CommApiTest, TimerWindowsDeliverTimerMessagesToTheirOwnProcedure) {
  Win32CommApi api;
  std::vector<std::uintptr_t> first, second;
  // Each window has its own procedure, and the timer ids each one collects show which timer
  // reached which window.
  const WindowHandle a = api.AllocateTimerWindow([&](TMessage& m) {
    EXPECT_EQ(m.Msg, WM_TIMER);
    first.push_back(m.WParam);
  });
  const WindowHandle b = api.AllocateTimerWindow([&](TMessage& m) { second.push_back(m.WParam); });
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_NE(a, b);
  ASSERT_TRUE(api.SetTimer(a, 1, 10));
  ASSERT_TRUE(api.SetTimer(b, 2, 10));
  const DWORD start = api.GetTickCount();
  // The wait counts ticks rather than time, and gives up only after ten seconds.
  while ((first.size() < 3 || second.size() < 3) && api.GetTickCount() - start < 10000) {
    win32::PumpMessages(20);
  }
  EXPECT_GE(first.size(), 3u);
  EXPECT_GE(second.size(), 3u);
  for (auto id : first) EXPECT_EQ(id, 1u);
  for (auto id : second) EXPECT_EQ(id, 2u);

  EXPECT_TRUE(api.KillTimer(a, 1));
  api.DeallocateTimerWindow(b);
  // Once a window is deallocated, its handle no longer accepts timers.
  EXPECT_FALSE(api.SetTimer(b, 2, 10));  // gone
  EXPECT_FALSE(api.KillTimer(b, 2));
  // A tick queued before the stop may still arrive. So the count is taken after a short pump, and
  // it must not grow during the longer one.
  win32::PumpMessages(5);
  const std::size_t seen = first.size() + second.size();
  win32::PumpMessages(100);
  EXPECT_EQ(first.size() + second.size(), seen);
  api.DeallocateTimerWindow(a);
}
