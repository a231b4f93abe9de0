// The services this program runs on: the platform's serial devices and clock, with timer
// windows on the Qt event loop (so that modal dialogs' loops deliver poll ticks too).
// main() makes the one instance and hands it to the main window.
#pragma once

#if defined(_WIN32)
#include "win32/Win32CommApi.h"
using PlatformDevices = Win32CommApi;
#else
#include "posix/PosixCommApi.h"
using PlatformDevices = PosixCommApi;
#endif
#include "qt/QtTimerWindows.h"

class SystemCommApi final : public PlatformDevices {
 public:
  comm::WindowHandle AllocateTimerWindow(comm::TimerWindowProc proc) override {
    return timers_.Allocate(std::move(proc));
  }
  void DeallocateTimerWindow(comm::WindowHandle window) override { timers_.Deallocate(window); }
  comm::BOOL SetTimer(comm::WindowHandle window, std::uintptr_t id, comm::DWORD ms) override {
    return timers_.SetTimer(window, id, ms);
  }
  comm::BOOL KillTimer(comm::WindowHandle window, std::uintptr_t id) override {
    return timers_.KillTimer(window, id);
  }

 private:
  QtTimerWindows timers_;
};
