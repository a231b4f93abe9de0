// Message-only windows that turn the system's timer messages into calls of a procedure, for
// a program that runs the thread's message loop itself (a driver without Qt, the tests).
// Like Win32Calls.h this header shows plain types only.
#pragma once

#include <cstdint>
#include <functional>

namespace win32 {

using WindowProc =
    std::function<void(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;

// The window, or 0 when none could be made. The procedure runs on the creating thread
// while that thread dispatches its messages.
std::uintptr_t CreateTimerWindow(WindowProc proc);
void DestroyTimerWindow(std::uintptr_t window);
bool StartTimer(std::uintptr_t window, std::uintptr_t id, std::uint32_t periodMs);
bool StopTimer(std::uintptr_t window, std::uintptr_t id);

// Dispatches the calling thread's messages for about waitMs milliseconds.
void PumpMessages(std::uint32_t waitMs);

}  // namespace win32
