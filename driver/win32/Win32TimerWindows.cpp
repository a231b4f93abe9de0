/*
 * Creates message-only windows of one class, registered once per process, that call a stored
 * procedure on each timer message. The procedure lives on the heap, reached through the window's
 * user data, from creation until DestroyTimerWindow, which detaches it, destroys the window and
 * frees it. Timers are set and killed on the window handle carried as an integer. PumpMessages
 * runs the calling thread's message loop for a while so that those timers fire.
 */
#include "win32/Win32TimerWindows.h"

#include <windows.h>

#include <mutex>

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"VarmoTimerWindow";

LRESULT CALLBACK TimerWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    // Null before the user data is set or after it is cleared, and an empty procedure is skipped
    // too, so a stray timer message is simply consumed.
    auto* proc = reinterpret_cast<WindowProc*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (proc != nullptr && *proc) (*proc)(message, wParam, lParam);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterOnce() {
  static std::once_flag once;
  static bool registered = false;
  // call_once runs registration once even with several threads; a failed registration is
  // remembered and every later create returns 0.
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TimerWindowProcedure;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    registered = ::RegisterClassExW(&wc) != 0;
  });
  return registered;
}

HWND ToWindow(std::uintptr_t window) { return reinterpret_cast<HWND>(window); }

}  // namespace

std::uintptr_t CreateTimerWindow(WindowProc proc) {
  if (!RegisterOnce()) return 0;
  // A message-only window: never shown, receives only what is posted or timed for it.
  HWND window = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return 0;
  ::SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(new WindowProc(std::move(proc))));
  return reinterpret_cast<std::uintptr_t>(window);
}

void DestroyTimerWindow(std::uintptr_t window) {
  HWND hwnd = ToWindow(window);
  if (!::IsWindow(hwnd)) return;
  // Cleared before DestroyWindow, so the window no longer points at the procedure once it is
  // freed.
  auto* proc = reinterpret_cast<WindowProc*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  ::DestroyWindow(hwnd);  // its timers go with it
  delete proc;
}

bool StartTimer(std::uintptr_t window, std::uintptr_t id, std::uint32_t periodMs) {
  // The same id again replaces the running timer with the new period.
  return ::SetTimer(ToWindow(window), id, periodMs, nullptr) != 0;
}

bool StopTimer(std::uintptr_t window, std::uintptr_t id) {
  return ::KillTimer(ToWindow(window), id) != 0;
}

void PumpMessages(std::uint32_t waitMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // Unsigned age survives the tick counter's wrap; the wait is bounded by the time left and ends
    // early when input arrives, after which the queue is drained again.
    const DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= waitMs) return;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs - elapsed, QS_ALLINPUT);
  }
}

}  // namespace win32
