// The platform services that the serial port driver reaches its device, clock and poll
// timer through. The declarations are our own; they are named after the operations the
// driver performs so that a platform whose own services look like these passes straight
// through, while others (POSIX termios, the Qt event loop) sit behind this class.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "DCB.h"

namespace comm {

using BOOL = bool;

// An open device. Zero is never handed out, so the driver can use it for "closed";
// a failed open answers kInvalidHandle (all ones).
using Handle = std::uintptr_t;
inline constexpr Handle kInvalidHandle = ~Handle{0};

// A window that receives timer messages. Zero means none.
using WindowHandle = std::uintptr_t;

// Values of the record's fields. <windows.h> defines these names as macros, so they live
// here and not in DCB.h, which the Windows layer's system calls see.
inline constexpr DWORD DTR_CONTROL_DISABLE = 0;
inline constexpr DWORD DTR_CONTROL_ENABLE = 1;
inline constexpr DWORD RTS_CONTROL_DISABLE = 0;
inline constexpr DWORD RTS_CONTROL_ENABLE = 1;
inline constexpr DWORD RTS_CONTROL_HANDSHAKE = 2;

inline constexpr std::uint8_t NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3,
                              SPACEPARITY = 4;
inline constexpr std::uint8_t ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;

inline constexpr DWORD PURGE_TXABORT = 0x0001;
inline constexpr DWORD PURGE_RXABORT = 0x0002;
inline constexpr DWORD PURGE_TXCLEAR = 0x0004;
inline constexpr DWORD PURGE_RXCLEAR = 0x0008;

struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout = 0;
  DWORD ReadTotalTimeoutMultiplier = 0;
  DWORD ReadTotalTimeoutConstant = 0;
  DWORD WriteTotalTimeoutMultiplier = 0;
  DWORD WriteTotalTimeoutConstant = 0;
};

// Device status: the bytes waiting in the input and output queues.
struct COMSTAT {
  DWORD cbInQue = 0;
  DWORD cbOutQue = 0;
};

// A message delivered to a timer window.
inline constexpr std::uint32_t WM_TIMER = 275;
struct TMessage {
  std::uint32_t Msg = 0;
  std::uintptr_t WParam = 0;  // the timer's identifier for WM_TIMER
  std::intptr_t LParam = 0;
};
using TimerWindowProc = std::function<void(TMessage&)>;

// Why the last open failed, kept for the operator. A layer whose devices cannot fail in
// these ways leaves it at kNone.
enum class OpenFailureReason {
  kNone,
  kNoSuchDevice,      // nothing is bound to the port name, or the device is gone
  kPermissionDenied,  // the user may not open the device
  kInUse,             // another program holds the device
  kNotASerialDevice,  // the path exists but is no terminal device
  kOther,             // anything else; Detail has the system's words
};

struct OpenFailure {
  OpenFailureReason Reason = OpenFailureReason::kNone;
  std::string PortName;     // "COM3"
  std::string Path;         // the device that the name resolved to; empty when none
  std::string Detail;       // the system's message, or how resolution went
  std::string OwningGroup;  // for kPermissionDenied: the group that may open the device
  // What happened and what to do about it, in the words of the layer that knows the remedy
  // (UTF-8); the window only lays it out.
  std::string Message;
};

class CommApi {
 public:
  virtual ~CommApi() = default;

  // Opens a port name ("COM1"; PortName.h has the rule) for reading and writing, not shared.
  // kInvalidHandle on failure.
  virtual Handle CreateFileA(const char* name) = 0;
  virtual BOOL SetCommState(Handle h, const DCB& dcb) = 0;
  virtual BOOL PurgeComm(Handle h, DWORD flags) = 0;
  virtual BOOL SetupComm(Handle h, DWORD inQueue, DWORD outQueue) = 0;
  virtual BOOL SetCommTimeouts(Handle h, const COMMTIMEOUTS& timeouts) = 0;
  // Clears the device's error state and fills the queue counts. On failure the status is
  // left as the caller preset it.
  virtual BOOL ClearCommError(Handle h, DWORD* errors, COMSTAT* stat) = 0;
  // Returns at once with what has arrived, up to toRead bytes: every byte that the device
  // holds when the call is made, whatever a status query just before it said.
  virtual BOOL ReadFile(Handle h, void* buffer, DWORD toRead, DWORD* read) = 0;
  // Takes what the device accepts now, possibly nothing.
  virtual BOOL WriteFile(Handle h, const void* buffer, DWORD toWrite, DWORD* written) = 0;
  virtual BOOL CloseHandle(Handle h) = 0;

  // Milliseconds since an arbitrary start, wrapping at 2^32.
  virtual DWORD GetTickCount() = 0;
  // Gives the processor away for about ms milliseconds: a send that waits for room in the
  // output queue sleeps between its looks instead of spinning.
  virtual void Sleep(DWORD ms) = 0;

  // A hidden window whose messages reach proc on the thread that runs the event loop.
  virtual WindowHandle AllocateTimerWindow(TimerWindowProc proc) = 0;
  virtual void DeallocateTimerWindow(WindowHandle window) = 0;
  // Starts (or restarts with a new period) timer id of the window: WM_TIMER with WParam id
  // every period milliseconds until KillTimer.
  virtual BOOL SetTimer(WindowHandle window, std::uintptr_t id, DWORD periodMs) = 0;
  virtual BOOL KillTimer(WindowHandle window, std::uintptr_t id) = 0;

  // Why the most recent CreateFileA failed.
  virtual OpenFailure LastOpenFailure() const = 0;

  // True while the device behind an open handle is gone (an adapter pulled out) and the
  // layer waits for it to come back; the handle stays valid meanwhile. A layer whose
  // devices cannot go away says false.
  virtual bool DeviceLost(Handle) const { return false; }
  // While the device is lost and another device stands at its name: what that is and what
  // the port waits for, in words for the operator (UTF-8). Empty otherwise.
  virtual std::string LostDeviceNote(Handle) const { return {}; }
  // What a port name ("COM3") leads to now, in words for the operator (UTF-8): the device
  // and what it is, or that there is none. Empty when the layer cannot tell.
  virtual std::string DescribePort(const char*) { return {}; }
  // The ports numbered above highest that exist now, and how to give one a number up to
  // highest, in words for the operator (UTF-8): a program that offers COM1 to COM<highest>
  // cannot reach them. Empty when there are none or the layer cannot tell.
  virtual std::string DescribePortsAbove(int) { return {}; }
  // The device an open handle stands for (its path; for a link, also where it leads), in
  // the system's words, for a trace. Empty when the layer does not say.
  virtual std::string DevicePath(Handle) const { return {}; }
};

}  // namespace comm
