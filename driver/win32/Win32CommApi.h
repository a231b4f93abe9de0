// The device services on Windows: the serial devices of kernel32, the system's tick count,
// and timer windows that are message-only windows of user32 (for a program that pumps the
// thread's messages itself; the Qt program puts timers on its event loop instead).
//
// <windows.h> defines NOPARITY, PURGE_*, WM_TIMER and more as macros that clash with the
// contract's constants of the same names. No translation unit that includes CommApi.h may
// include <windows.h>: the system calls live in Win32Calls.cpp and Win32TimerWindows.cpp,
// behind headers that show plain types only.
#pragma once

#include <map>
#include <set>
#include <string>

#include "CommApi.h"

class Win32CommApi : public comm::CommApi {
 public:
  // How long one write may wait for the device to take bytes. The line keeps moving while a
  // write waits, and a stopped line (XOFF, CTS off) cannot hold the caller longer than this;
  // the driver's OutputTimeout then ends a send that makes no progress.
  static constexpr comm::DWORD kWriteSliceMs = 10;

  Win32CommApi();
  ~Win32CommApi() override;
  Win32CommApi(const Win32CommApi&) = delete;
  Win32CommApi& operator=(const Win32CommApi&) = delete;

  comm::Handle CreateFileA(const char* name) override;
  comm::BOOL SetCommState(comm::Handle h, const comm::DCB& dcb) override;
  comm::BOOL PurgeComm(comm::Handle h, comm::DWORD flags) override;
  comm::BOOL SetupComm(comm::Handle h, comm::DWORD inQueue, comm::DWORD outQueue) override;
  comm::BOOL SetCommTimeouts(comm::Handle h, const comm::COMMTIMEOUTS& timeouts) override;
  comm::BOOL ClearCommError(comm::Handle h, comm::DWORD* errors, comm::COMSTAT* stat) override;
  comm::BOOL ReadFile(comm::Handle h, void* buffer, comm::DWORD toRead, comm::DWORD* read) override;
  comm::BOOL WriteFile(comm::Handle h, const void* buffer, comm::DWORD toWrite,
                       comm::DWORD* written) override;
  comm::BOOL CloseHandle(comm::Handle h) override;
  comm::DWORD GetTickCount() override;
  void Sleep(comm::DWORD ms) override;

  comm::WindowHandle AllocateTimerWindow(comm::TimerWindowProc proc) override;
  void DeallocateTimerWindow(comm::WindowHandle window) override;
  comm::BOOL SetTimer(comm::WindowHandle window, std::uintptr_t id, comm::DWORD periodMs) override;
  comm::BOOL KillTimer(comm::WindowHandle window, std::uintptr_t id) override;

  comm::OpenFailure LastOpenFailure() const override { return lastFailure_; }
  std::string DevicePath(comm::Handle h) const override;

 private:
  bool IsOpen(comm::Handle h) const { return open_.count(h) != 0; }
  void Fail(comm::OpenFailureReason reason, const std::string& path, const std::string& detail);

  // Handles are the system's own, passed through; only those we opened are accepted. Each
  // with the device path it was opened as.
  std::map<comm::Handle, std::string> open_;
  std::set<comm::WindowHandle> windows_;
  comm::OpenFailure lastFailure_;
};
