/*
 * Adapts the comm contract to Windows serial devices. CreateFileA opens the device, applies the
 * layer's time-outs, records what stood at the port's name, and issues an integer handle keyed
 * into devices_. When a call fails with an error that means the device is gone, the system's
 * handle is closed and the loss is marked. Calls that need the device then go through Reachable,
 * which reopens and resets the device only once the same device stands at the name again, using
 * the line and queue settings kept for that handle. Timer windows are tracked in windows_ so that
 * unknown windows are refused and leftovers are destroyed.
 */
#include "win32/Win32CommApi.h"

#include <utility>

#include "PortName.h"
#include "win32/PortReturn.h"
#include "win32/PortWords.h"
#include "win32/Win32Calls.h"
#include "win32/Win32Line.h"
#include "win32/Win32OpenFailureText.h"
#include "win32/Win32PortPath.h"
#include "win32/Win32TimerWindows.h"

using namespace comm;

namespace {

// Folds the system's open errors into the contract's reasons; a sharing violation counts as in use
// like access denied, and kOther falls through to the final return.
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
  // With ReadIntervalTimeout at its maximum and both read totals at zero, the system completes a
  // read at once with the bytes already queued, even none; the write constant alone bounds a
  // write, with no per-byte part.
  t.ReadIntervalTimeout = 0xFFFFFFFFu;
  t.ReadTotalTimeoutMultiplier = 0;
  t.ReadTotalTimeoutConstant = 0;
  t.WriteTotalTimeoutMultiplier = 0;
  t.WriteTotalTimeoutConstant = Win32CommApi::kWriteSliceMs;
  return t;
}

}  // namespace

Win32CommApi::Win32CommApi(std::unique_ptr<win32::PortCatalogue> ports)
    : ports_(std::move(ports)) {}

Win32CommApi::~Win32CommApi() {
  // Lost devices hold kNoHandle, their handle closed at the loss, so only live ones are closed
  // here; each DeallocateTimerWindow erases its window from windows_, which is what ends the loop
  // below.
  for (auto& [handle, device] : devices_) {
    if (device.Native != win32::kNoHandle) win32::CloseDevice(device.Native);
  }
  while (!windows_.empty()) DeallocateTimerWindow(*windows_.begin());
}

// Null for a handle never issued or already closed; every entry point checks this before touching
// a device.
Win32CommApi::Device* Win32CommApi::Find(Handle h) {
  const auto it = devices_.find(h);
  return it == devices_.end() ? nullptr : &it->second;
}

const Win32CommApi::Device* Win32CommApi::Find(Handle h) const {
  const auto it = devices_.find(h);
  return it == devices_.end() ? nullptr : &it->second;
}

void Win32CommApi::Fail(OpenFailureReason reason, const std::string& path,
                        const std::string& detail) {
  // The message is built last because DescribeOpenFailure reads reason, port name and detail back
  // out of lastFailure_, whose PortName CreateFileA set beforehand.
  lastFailure_.Reason = reason;
  lastFailure_.Path = path;
  lastFailure_.Detail = detail;
  lastFailure_.Message = win32::DescribeOpenFailure(lastFailure_);
}

Handle Win32CommApi::CreateFileA(const char* name) {
  // Reset first so that LastOpenFailure describes this call only; a successful open leaves the
  // fresh record with just PortName filled in.
  lastFailure_ = OpenFailure{};
  lastFailure_.PortName = name != nullptr ? name : "";
  const std::string path = DevicePathOf(lastFailure_.PortName);
  if (path.empty()) {
    Fail(OpenFailureReason::kNoSuchDevice, path,
         "\"" + lastFailure_.PortName + "\" is no port name of the form COM<number>");
    return kInvalidHandle;
  }
  const win32::OpenResult opened = win32::OpenSerialDevice(path);
  // On failure Code carries the system's error, which supplies both the reason and the detail
  // text.
  if (opened.Handle == win32::kNoHandle) {
    Fail(ReasonOf(opened.Error), path, win32::ErrorText(opened.Code));
    return kInvalidHandle;
  }
  // The contract's timing, whatever the device held from its previous user.
  win32::ApplyTimeouts(opened.Handle, LayerTimeouts());
  Device device;
  device.Native = opened.Handle;
  device.PortName = lastFailure_.PortName;
  device.Path = path;
  // What stands at the name now is what may come back after a loss, and nothing else.
  const std::optional<win32::PortDevice> origin =
      win32::FindPort(ports_->Ports(), lastFailure_.PortName);
  // When the catalogue shows nothing at the name, Origin is a default PortDevice, and that is what
  // Reachable later hands to JudgeReturn.
  device.Origin = origin.value_or(win32::PortDevice{});
  // The dereference holds because a non-empty path means PortNumberOf found a number; the stored
  // name is rebuilt from that number in PortNameOf's form.
  device.Origin.PortName = PortNameOf(*PortNumberOf(lastFailure_.PortName));
  // Each successful open takes the next number, starting at 1.
  const Handle handle = nextHandle_++;
  devices_.emplace(handle, std::move(device));
  return handle;
}

bool Win32CommApi::DeviceLost(Handle h) const {
  // An unknown handle reads as not lost, with an empty note and zero attempts.
  const Device* device = Find(h);
  return device != nullptr && device->Loss.Lost();
}

std::string Win32CommApi::LostDeviceNote(Handle h) const {
  const Device* device = Find(h);
  // The note is reported only while lost; Reachable also clears it on a successful reopen.
  return device != nullptr && device->Loss.Lost() ? device->Waiting : std::string();
}

std::uint32_t Win32CommApi::ReattachAttempts(Handle h) const {
  const Device* device = Find(h);
  return device == nullptr ? 0 : device->Loss.Attempts();
}

const std::vector<win32::PortDevice>& Win32CommApi::PortsForWords() {
  const DWORD now = GetTickCount();
  // The first call always asks, since portsForWordsAt_ starts empty. Unsigned subtraction keeps
  // the age right across the tick counter's wrap: stamped at 4294967290 and read at 100, the age
  // is 106 ms, under kPortWordsMs (250), so the cached list is served.
  if (!portsForWordsAt_ || static_cast<DWORD>(now - *portsForWordsAt_) >= kPortWordsMs) {
    portsForWords_ = ports_->Ports();
    portsForWordsAt_ = now;
  }
  return portsForWords_;
}

std::string Win32CommApi::DescribePort(const char* name) {
  return win32::DescribePortOn(PortsForWords(), name != nullptr ? name : "");
}

std::string Win32CommApi::DescribePortsAbove(int highest) {
  return win32::PortsAboveWords(PortsForWords(), highest);
}

std::string Win32CommApi::DevicePath(Handle h) const {
  const Device* device = Find(h);
  return device == nullptr ? std::string() : device->Path;
}

void Win32CommApi::Lose(Device& device) {
  // A USB serial driver keeps the adapter's number while a handle on it is open: closing
  // ours now lets the adapter come back under the same one.
  win32::CloseDevice(device.Native);
  device.Native = win32::kNoHandle;
  // The loss records the current tick, which AttemptDue later measures the spacing of lookups
  // from.
  device.Loss.Lose(GetTickCount());
}

bool Win32CommApi::LostBy(Device& device, std::uint32_t error) {
  // Errors outside that set leave the device as it is, so an ordinary failure reaches the caller
  // without starting a reattach.
  if (!win32::MeansDeviceGone(error)) return false;
  Lose(device);
  return true;
}

bool Win32CommApi::Reachable(Device& device) {
  if (!device.Loss.Lost()) return true;
  // Between attempts the catalogue is not asked at all and a lost device simply answers
  // unreachable.
  if (!device.Loss.AttemptDue(GetTickCount())) return false;
  // The name is looked up fresh, not from the tooltip cache, and judged against Origin; Waiting
  // keeps the verdict's note for LostDeviceNote whether or not a reopen is allowed.
  const win32::ReturnVerdict verdict =
      win32::JudgeReturn(device.Origin, win32::FindPort(ports_->Ports(), device.PortName));
  device.Waiting = verdict.Waiting;
  if (!verdict.Reopen) return false;
  const win32::OpenResult opened = win32::OpenSerialDevice(device.Path);
  if (opened.Handle == win32::kNoHandle) return false;  // not ready yet, or held: no news
  device.Native = opened.Handle;
  device.Waiting.clear();
  // Found ends the loss, so later calls skip straight to the device.
  device.Loss.Found();
  // Set up as it was, and nothing left over from before the device returned.
  win32::ApplyTimeouts(device.Native, LayerTimeouts());
  // Only the settings the caller actually made are replayed; a device never configured gets the
  // time-outs alone.
  if (device.Queues)
    win32::SetQueueSizes(device.Native, device.Queues->first, device.Queues->second);
  if (device.Line) win32::ApplyLine(device.Native, *device.Line);
  // Purging all four ways drops anything the device held across the gap, so both queues start
  // empty.
  win32::Purge(device.Native, true, true, true, true);
  return true;
}

BOOL Win32CommApi::SetCommState(Handle h, const DCB& dcb) {
  Device* device = Find(h);
  if (device == nullptr) return false;
  // Impossible records are refused before anything is stored, so Line only ever holds a record
  // that has passed ToSystemLine.
  const std::optional<DCB> line = ToSystemLine(dcb);
  if (!line) return false;  // refused: the device stays as it was
  // Kept for a device that returns; a device that is gone takes it then.
  device->Line = *line;
  if (device->Loss.Lost()) return true;
  // A failure that means the device is gone turns into success, because the kept record is applied
  // on return; any other failure returns false with Line already updated.
  return win32::ApplyLine(device->Native, *line) || LostBy(*device, win32::LastError());
}

BOOL Win32CommApi::PurgeComm(Handle h, DWORD flags) {
  Device* device = Find(h);
  if (device == nullptr) return false;
  if (device->Loss.Lost()) return true;  // nothing is queued on a device that is gone
  // Each of the four contract flags maps to one Purge argument; other bits are ignored.
  return win32::Purge(device->Native, (flags & PURGE_TXABORT) != 0, (flags & PURGE_RXABORT) != 0,
                      (flags & PURGE_TXCLEAR) != 0, (flags & PURGE_RXCLEAR) != 0) ||
         LostBy(*device, win32::LastError());
}

BOOL Win32CommApi::SetupComm(Handle h, DWORD inQueue, DWORD outQueue) {
  Device* device = Find(h);
  if (device == nullptr) return false;
  // The sizes are stored before the lost check so that a reopen can apply them.
  device->Queues = std::make_pair(inQueue, outQueue);
  if (device->Loss.Lost()) return true;
  return win32::SetQueueSizes(device->Native, inQueue, outQueue) ||
         LostBy(*device, win32::LastError());
}

BOOL Win32CommApi::SetCommTimeouts(Handle h, const COMMTIMEOUTS&) {
  // The contract fixes the timing (reads at once, writes without waiting for the line),
  // so the layer keeps the time-outs it set at open rather than the caller's.
  Device* device = Find(h);
  if (device == nullptr) return false;
  if (device->Loss.Lost()) return true;
  return win32::ApplyTimeouts(device->Native, LayerTimeouts()) ||
         LostBy(*device, win32::LastError());
}

BOOL Win32CommApi::ClearCommError(Handle h, DWORD* errors, COMSTAT* stat) {
  Device* device = Find(h);
  // Unlike the settings calls, this fails while a lost device is not back yet.
  if (device == nullptr || !Reachable(*device)) return false;
  std::uint32_t found = 0, in = 0, out = 0;
  // Reported as false whether or not LostBy judged the device gone; the next call then goes
  // through Reachable.
  if (!win32::ClearErrors(device->Native, &found, &in, &out)) {
    LostBy(*device, win32::LastError());
    return false;
  }
  // Either out-pointer may be null; only those given are filled.
  if (errors != nullptr) *errors = found;
  if (stat != nullptr) {
    stat->cbInQue = in;
    stat->cbOutQue = out;
  }
  return true;
}

BOOL Win32CommApi::ReadFile(Handle h, void* buffer, DWORD toRead, DWORD* read) {
  // Zeroed before any check, so every false return and a zero-length read leave the count at 0.
  if (read != nullptr) *read = 0;
  Device* device = Find(h);
  if (device == nullptr || !Reachable(*device)) return false;
  // A zero-length read succeeds without touching the device, but only after Reachable, so it still
  // fails while the device is lost.
  if (toRead == 0) return true;
  std::uint32_t got = 0;
  if (!win32::Read(device->Native, buffer, toRead, &got)) {
    LostBy(*device, win32::LastError());
    return false;
  }
  if (read != nullptr) *read = got;
  return true;
}

BOOL Win32CommApi::WriteFile(Handle h, const void* buffer, DWORD toWrite, DWORD* written) {
  if (written != nullptr) *written = 0;
  Device* device = Find(h);
  if (device == nullptr) return false;
  // A device that is gone takes nothing, as a full one would.
  if (!Reachable(*device) || toWrite == 0) return true;
  std::uint32_t put = 0;
  if (!win32::Write(device->Native, buffer, toWrite, &put)) {
    // A loss counts as success with nothing written, as for a full device; any other failure
    // returns false.
    return LostBy(*device, win32::LastError());
  }
  if (written != nullptr) *written = put;
  return true;
}

BOOL Win32CommApi::CloseHandle(Handle h) {
  // The entry is erased even when closing the system handle fails, so a second CloseHandle on the
  // same handle returns false.
  const auto it = devices_.find(h);
  if (it == devices_.end()) return false;
  // A device that is gone had its handle closed then.
  const bool closed =
      it->second.Native == win32::kNoHandle || win32::CloseDevice(it->second.Native);
  devices_.erase(it);
  return closed;
}

DWORD Win32CommApi::GetTickCount() { return win32::TickCount(); }

void Win32CommApi::Sleep(DWORD ms) { win32::SleepFor(ms); }

WindowHandle Win32CommApi::AllocateTimerWindow(TimerWindowProc proc) {
  // The wrapper packs each message into a TMessage; an empty proc is accepted and simply never
  // called.
  const WindowHandle window = win32::CreateTimerWindow(
      [proc = std::move(proc)](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
        TMessage m{message, wParam, lParam};
        if (proc) proc(m);
      });
  // Only windows actually made are tracked; 0 means none could be created and is passed back as
  // is.
  if (window != 0) windows_.insert(window);
  return window;
}

void Win32CommApi::DeallocateTimerWindow(WindowHandle window) {
  // Unknown or already freed windows are ignored, which keeps a window from being destroyed twice,
  // in the destructor's loop too.
  if (windows_.erase(window) == 0) return;
  win32::DestroyTimerWindow(window);
}

BOOL Win32CommApi::SetTimer(WindowHandle window, std::uintptr_t id, DWORD periodMs) {
  // Timers are set only on windows this object allocated and has not freed.
  if (windows_.count(window) == 0) return false;
  return win32::StartTimer(window, id, periodMs);
}

BOOL Win32CommApi::KillTimer(WindowHandle window, std::uintptr_t id) {
  if (windows_.count(window) == 0) return false;
  return win32::StopTimer(window, id);
}
