#include "win32/Win32CommApi.h"

#include "win32/Win32Calls.h"
#include "win32/Win32Line.h"
#include "win32/Win32OpenFailureText.h"
#include "win32/Win32PortPath.h"
#include "win32/Win32TimerWindows.h"

using namespace comm;

namespace {

OpenFailureReason ReasonOf(win32::OpenError error) {
  switch (error) {
    case win32::OpenError::kNone:
      return OpenFailureReason::kNone;
    case win32::OpenError::kNotFound:
      return OpenFailureReason::kNoSuchDevice;
    // Windows answers "access denied" for a port that another program holds.
    case win32::OpenError::kAccessDenied:
    case win32::OpenError::kSharingViolation:
      return OpenFailureReason::kInUse;
    case win32::OpenError::kNotSerial:
      return OpenFailureReason::kNotASerialDevice;
    case win32::OpenError::kOther:
      break;
  }
  return OpenFailureReason::kOther;
}

// Reads return at once with what has arrived; writes wait at most one short slice.
win32::NativeTimeouts LayerTimeouts() {
  win32::NativeTimeouts t;
  t.ReadIntervalTimeout = 0xFFFFFFFFu;
  t.ReadTotalTimeoutMultiplier = 0;
  t.ReadTotalTimeoutConstant = 0;
  t.WriteTotalTimeoutMultiplier = 0;
  t.WriteTotalTimeoutConstant = Win32CommApi::kWriteSliceMs;
  return t;
}

}  // namespace

Win32CommApi::Win32CommApi() = default;

Win32CommApi::~Win32CommApi() {
  while (!open_.empty()) CloseHandle(open_.begin()->first);
  while (!windows_.empty()) DeallocateTimerWindow(*windows_.begin());
}

void Win32CommApi::Fail(OpenFailureReason reason, const std::string& path,
                        const std::string& detail) {
  lastFailure_.Reason = reason;
  lastFailure_.Path = path;
  lastFailure_.Detail = detail;
  lastFailure_.Message = win32::DescribeOpenFailure(lastFailure_);
}

Handle Win32CommApi::CreateFileA(const char* name) {
  lastFailure_ = OpenFailure{};
  lastFailure_.PortName = name != nullptr ? name : "";
  const std::string path = DevicePathOf(lastFailure_.PortName);
  if (path.empty()) {
    Fail(OpenFailureReason::kNoSuchDevice, path,
         "\"" + lastFailure_.PortName + "\" is no port name of the form COM<number>");
    return kInvalidHandle;
  }
  const win32::OpenResult opened = win32::OpenSerialDevice(path);
  if (opened.Handle == win32::kNoHandle) {
    Fail(ReasonOf(opened.Error), path, win32::ErrorText(opened.Code));
    return kInvalidHandle;
  }
  const Handle handle = opened.Handle;
  // The contract's timing, whatever the device held from its previous user.
  win32::ApplyTimeouts(handle, LayerTimeouts());
  open_.emplace(handle, path);
  return handle;
}

std::string Win32CommApi::DevicePath(Handle h) const {
  const auto it = open_.find(h);
  return it == open_.end() ? std::string() : it->second;
}

BOOL Win32CommApi::SetCommState(Handle h, const DCB& dcb) {
  if (!IsOpen(h)) return false;
  const std::optional<DCB> line = ToSystemLine(dcb);
  if (!line) return false;  // refused: the device stays as it was
  return win32::ApplyLine(h, *line);
}

BOOL Win32CommApi::PurgeComm(Handle h, DWORD flags) {
  if (!IsOpen(h)) return false;
  return win32::Purge(h, (flags & PURGE_TXABORT) != 0, (flags & PURGE_RXABORT) != 0,
                      (flags & PURGE_TXCLEAR) != 0, (flags & PURGE_RXCLEAR) != 0);
}

BOOL Win32CommApi::SetupComm(Handle h, DWORD inQueue, DWORD outQueue) {
  if (!IsOpen(h)) return false;
  return win32::SetQueueSizes(h, inQueue, outQueue);
}

BOOL Win32CommApi::SetCommTimeouts(Handle h, const COMMTIMEOUTS&) {
  // The contract fixes the timing (reads at once, writes without waiting for the line),
  // so the layer keeps the time-outs it set at open rather than the caller's.
  if (!IsOpen(h)) return false;
  return win32::ApplyTimeouts(h, LayerTimeouts());
}

BOOL Win32CommApi::ClearCommError(Handle h, DWORD* errors, COMSTAT* stat) {
  if (!IsOpen(h)) return false;
  std::uint32_t found = 0, in = 0, out = 0;
  if (!win32::ClearErrors(h, &found, &in, &out)) return false;
  if (errors != nullptr) *errors = found;
  if (stat != nullptr) {
    stat->cbInQue = in;
    stat->cbOutQue = out;
  }
  return true;
}

BOOL Win32CommApi::ReadFile(Handle h, void* buffer, DWORD toRead, DWORD* read) {
  if (read != nullptr) *read = 0;
  if (!IsOpen(h)) return false;
  if (toRead == 0) return true;
  std::uint32_t got = 0;
  const bool ok = win32::Read(h, buffer, toRead, &got);
  if (read != nullptr) *read = got;
  return ok;
}

BOOL Win32CommApi::WriteFile(Handle h, const void* buffer, DWORD toWrite, DWORD* written) {
  if (written != nullptr) *written = 0;
  if (!IsOpen(h)) return false;
  if (toWrite == 0) return true;
  std::uint32_t put = 0;
  const bool ok = win32::Write(h, buffer, toWrite, &put);
  if (written != nullptr) *written = put;
  return ok;
}

BOOL Win32CommApi::CloseHandle(Handle h) {
  if (!IsOpen(h)) return false;
  open_.erase(h);
  return win32::CloseDevice(h);
}

DWORD Win32CommApi::GetTickCount() { return win32::TickCount(); }

void Win32CommApi::Sleep(DWORD ms) { win32::SleepFor(ms); }

WindowHandle Win32CommApi::AllocateTimerWindow(TimerWindowProc proc) {
  const WindowHandle window = win32::CreateTimerWindow(
      [proc = std::move(proc)](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
        TMessage m{message, wParam, lParam};
        if (proc) proc(m);
      });
  if (window != 0) windows_.insert(window);
  return window;
}

void Win32CommApi::DeallocateTimerWindow(WindowHandle window) {
  if (windows_.erase(window) == 0) return;
  win32::DestroyTimerWindow(window);
}

BOOL Win32CommApi::SetTimer(WindowHandle window, std::uintptr_t id, DWORD periodMs) {
  if (windows_.count(window) == 0) return false;
  return win32::StartTimer(window, id, periodMs);
}

BOOL Win32CommApi::KillTimer(WindowHandle window, std::uintptr_t id) {
  if (windows_.count(window) == 0) return false;
  return win32::StopTimer(window, id);
}
