// The system calls behind the layer: error codes, devices that are no serial port, and the
// message-only timer window. This file may see <windows.h>: it does not see CommApi.h.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "SystemMemory.h"
#include "win32/Win32Calls.h"
#include "win32/Win32TimerWindows.h"

using win32::OpenError;

TEST(Win32CallsTest, SystemErrorsSortIntoWhatTheOperatorCanActOn) {
  const std::pair<DWORD, OpenError> cases[] = {
      {ERROR_SUCCESS, OpenError::kNone},
      {ERROR_FILE_NOT_FOUND, OpenError::kNotFound},
      {ERROR_PATH_NOT_FOUND, OpenError::kNotFound},
      {ERROR_DEV_NOT_EXIST, OpenError::kNotFound},
      {ERROR_DEVICE_NOT_CONNECTED, OpenError::kNotFound},
      {ERROR_ACCESS_DENIED, OpenError::kAccessDenied},
      {ERROR_SHARING_VIOLATION, OpenError::kSharingViolation},
      {ERROR_BUSY, OpenError::kSharingViolation},
      {ERROR_INVALID_FUNCTION, OpenError::kNotSerial},
      {ERROR_NOT_SUPPORTED, OpenError::kNotSerial},
      {ERROR_NOT_ENOUGH_MEMORY, OpenError::kOther},
  };
  for (const auto& [code, error] : cases) {
    EXPECT_EQ(win32::ClassifyOpenError(code), error) << code;
  }
  const std::string text = win32::ErrorText(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
}

// The error box is English: the system's part of it too, whatever language the user's
// Windows speaks.
TEST(Win32CallsTest, TheSystemsExplanationIsEnglishUnderAnotherUiLanguage) {
  const LANGID before = GetThreadUILanguage();
  SetThreadUILanguage(MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA));
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_GEN_FAILURE,
                           ERROR_DEVICE_NOT_CONNECTED, ERROR_SHARING_VIOLATION}) {
    const std::string text = win32::ErrorText(code);
    EXPECT_FALSE(text.empty()) << code;
    for (const char c : text) {
      EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << code << ": " << text;
    }
  }
  // A code the system has no words for is still named.
  EXPECT_EQ(win32::ErrorText(0x2FFFFFFF), "system error 805306367");
  SetThreadUILanguage(before);
}

TEST(Win32CallsTest, OnlyASerialDeviceOpens) {
  char folder[MAX_PATH];
  ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
  const std::string file = std::string(folder) + "varmo-not-a-port.txt";
  HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);

  struct Case {
    std::string Path;
    OpenError Error;
  };
  const Case cases[] = {
      {file, OpenError::kNotSerial},
      {"\\\\.\\NUL", OpenError::kNotSerial},
      {"\\\\.\\COM200", OpenError::kNotFound},
  };
  for (const Case& c : cases) {
    const win32::OpenResult result = win32::OpenSerialDevice(c.Path);
    EXPECT_EQ(result.Handle, win32::kNoHandle) << c.Path;
    EXPECT_EQ(result.Error, c.Error) << c.Path << ": " << win32::ErrorText(result.Code);
  }
  DeleteFileA(file.c_str());
}

TEST(Win32CallsTest, TheMachinesMemoryIsWhatTheSystemReports) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  ASSERT_NE(GlobalMemoryStatusEx(&status), 0);
  ASSERT_TRUE(SystemMemoryBytes());
  EXPECT_EQ(*SystemMemoryBytes(), status.ullTotalPhys);
}

TEST(Win32TimerWindowsTest, ATimerTicksWithItsIdUntilStopped) {
  std::vector<std::uintptr_t> ids;
  const std::uintptr_t window =
      win32::CreateTimerWindow([&](std::uint32_t message, std::uintptr_t id, std::intptr_t) {
        if (message == WM_TIMER) ids.push_back(id);
      });
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(win32::StartTimer(window, 7, 10));
  // Ticks are counted, not timed: wait for five of them, giving up only after a long while.
  const DWORD start = GetTickCount();
  while (ids.size() < 5 && GetTickCount() - start < 10000) win32::PumpMessages(20);
  ASSERT_GE(ids.size(), 5u);
  for (std::uintptr_t id : ids) EXPECT_EQ(id, 7u);

  // The same id again restarts it with the new period; stopped, it ticks no more.
  ASSERT_TRUE(win32::StartTimer(window, 7, 15));
  ASSERT_TRUE(win32::StopTimer(window, 7));
  EXPECT_FALSE(win32::StopTimer(window, 7));
  win32::PumpMessages(5);  // a tick already queued may still arrive
  const std::size_t seen = ids.size();
  win32::PumpMessages(100);
  EXPECT_EQ(ids.size(), seen);
  win32::DestroyTimerWindow(window);
  EXPECT_FALSE(win32::StartTimer(window, 7, 10));
}

TEST(Win32CallsTest, TheTickCountMovesOn) {
  const std::uint32_t first = win32::TickCount();
  std::uint32_t now = first;
  for (int i = 0; i < 1000 && now == first; ++i) {
    Sleep(2);
    now = win32::TickCount();
  }
  EXPECT_NE(now, first);
}
