// The real POSIX devices with a timer window that the test ticks by hand.
#pragma once

#include <map>

#include "posix/PosixCommApi.h"

class ManualTimerCommApi : public PosixCommApi {
 public:
  // SetTimer records id -> period and KillTimer erases it; nothing fires from this map.
  std::map<std::uintptr_t, comm::DWORD> Timers;

  void Tick() {
    // Delivers WM_TIMER with identifier 1 whatever timers are set; does nothing when no window is
    // allocated.
    comm::TMessage message{comm::WM_TIMER, 1, 0};
    if (proc_) proc_(message);
  }

  comm::WindowHandle AllocateTimerWindow(comm::TimerWindowProc proc) override {
    // Only one procedure is kept, so a second allocation replaces the first; the handle is always
    // 1.
    proc_ = std::move(proc);
    return 1;
  }
  void DeallocateTimerWindow(comm::WindowHandle) override { proc_ = nullptr; }
  comm::BOOL SetTimer(comm::WindowHandle, std::uintptr_t id, comm::DWORD ms) override {
    Timers[id] = ms;
    return true;
  }
  comm::BOOL KillTimer(comm::WindowHandle, std::uintptr_t id) override {
    return Timers.erase(id) > 0;
  }

 private:
  comm::TimerWindowProc proc_;
};
