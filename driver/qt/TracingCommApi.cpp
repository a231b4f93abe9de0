/*
 * Each override forwards the call first, logs its arguments and outcome to PortTrace at debug
 * level, and returns the forwarded result unchanged. lostSeen_ ties the open, the loss check and
 * the close together: a successful open records the handle as present, DeviceLost logs only
 * changes against that record, and the close drops it.
 */
#include "qt/TracingCommApi.h"

#include <string>

using namespace comm;

// Off unless switched on: debug messages of this category are dropped by default.
Q_LOGGING_CATEGORY(PortTrace, "varmo.port", QtInfoMsg)

namespace {

// Any nonzero BOOL reads as ok.
const char* Result(BOOL ok) { return ok ? "ok" : "failed"; }

unsigned long long Number(Handle h) { return static_cast<unsigned long long>(h); }

// " at <path>", or nothing for a layer that does not name its devices.
std::string At(const std::string& path) { return path.empty() ? path : " at " + path; }

// Words for the reason of a failed open; kOther and any value outside the listed ones fall through
// to "other".
const char* ReasonText(OpenFailureReason reason) {
  switch (reason) {
    case OpenFailureReason::kNone:
      return "no reason given";
    case OpenFailureReason::kNoSuchDevice:
      return "no such device";
    case OpenFailureReason::kPermissionDenied:
      return "permission denied";
    case OpenFailureReason::kInUse:
      return "in use";
    case OpenFailureReason::kNotASerialDevice:
      return "not a serial device";
    case OpenFailureReason::kOther:
      break;
  }
  return "other";
}

}  // namespace

Handle TracingCommApi::CreateFileA(const char* name) {
  const Handle h = ForwardingCommApi::CreateFileA(name);
  // With the trace off, skips the failure lookup and the map entry below, so lostSeen_ gets no
  // entry for this handle.
  if (!PortTrace().isDebugEnabled()) return h;
  const char* port = name != nullptr ? name : "";
  // Both the invalid-handle value and 0 count as a failed open here.
  if (h == kInvalidHandle || h == 0) {
    const OpenFailure failure = LastOpenFailure();
    qCDebug(PortTrace, "open %s: failed, %s; device \"%s\"; %s", port, ReasonText(failure.Reason),
            failure.Path.c_str(), failure.Detail.c_str());
  } else {
    // Starts the handle as present, so DeviceLost's first report of a loss is a change and gets
    // traced.
    lostSeen_[h] = false;
    qCDebug(PortTrace, "open %s: handle %llu%s", port, Number(h), At(DevicePath(h)).c_str());
  }
  return h;
}

BOOL TracingCommApi::SetCommState(Handle h, const DCB& dcb) {
  const BOOL ok = ForwardingCommApi::SetCommState(h, dcb);
  qCDebug(PortTrace,
          "settings %llu: %u bit/s, %u data bits, parity %u, stop bits code %u, flags 0x%04x, "
          "XON %d XOFF %d: %s",
          Number(h), dcb.BaudRate, unsigned{dcb.ByteSize}, unsigned{dcb.Parity},
          unsigned{dcb.StopBits}, dcb.Flags, int{dcb.XonChar}, int{dcb.XoffChar}, Result(ok));
  return ok;
}

BOOL TracingCommApi::PurgeComm(Handle h, DWORD flags) {
  const BOOL ok = ForwardingCommApi::PurgeComm(h, flags);
  // Only the input and output clear flags get words; with neither set the line reads "purge 5::
  // ok", whatever abort flags were passed.
  qCDebug(PortTrace, "purge %llu:%s%s: %s", Number(h), (flags & PURGE_RXCLEAR) != 0 ? " input" : "",
          (flags & PURGE_TXCLEAR) != 0 ? " output" : "", Result(ok));
  return ok;
}

BOOL TracingCommApi::SetupComm(Handle h, DWORD inQueue, DWORD outQueue) {
  const BOOL ok = ForwardingCommApi::SetupComm(h, inQueue, outQueue);
  qCDebug(PortTrace, "queues %llu: %u in, %u out: %s", Number(h), inQueue, outQueue, Result(ok));
  return ok;
}

BOOL TracingCommApi::SetCommTimeouts(Handle h, const COMMTIMEOUTS& timeouts) {
  const BOOL ok = ForwardingCommApi::SetCommTimeouts(h, timeouts);
  qCDebug(PortTrace, "timeouts %llu: %s", Number(h), Result(ok));
  return ok;
}

BOOL TracingCommApi::ClearCommError(Handle h, DWORD* errors, COMSTAT* stat) {
  const BOOL ok = ForwardingCommApi::ClearCommError(h, errors, stat);
  // The queue counts are read only from a successful call given a status record; otherwise just
  // the result is told.
  if (ok && stat != nullptr) {
    qCDebug(PortTrace, "status %llu: %u in, %u out", Number(h), stat->cbInQue, stat->cbOutQue);
  } else {
    qCDebug(PortTrace, "status %llu: %s", Number(h), Result(ok));
  }
  return ok;
}

BOOL TracingCommApi::ReadFile(Handle h, void* buffer, DWORD toRead, DWORD* read) {
  const BOOL ok = ForwardingCommApi::ReadFile(h, buffer, toRead, read);
  qCDebug(PortTrace, "read %llu: %u of %u bytes: %s", Number(h), read != nullptr ? *read : 0u,
          toRead, Result(ok));
  return ok;
}

BOOL TracingCommApi::WriteFile(Handle h, const void* buffer, DWORD toWrite, DWORD* written) {
  const BOOL ok = ForwardingCommApi::WriteFile(h, buffer, toWrite, written);
  qCDebug(PortTrace, "write %llu: %u of %u bytes: %s", Number(h),
          written != nullptr ? *written : 0u, toWrite, Result(ok));
  return ok;
}

BOOL TracingCommApi::CloseHandle(Handle h) {
  const BOOL ok = ForwardingCommApi::CloseHandle(h);
  // Drops the handle's loss state whether or not the close succeeded, so a handle number handed
  // out again starts as present.
  lostSeen_.erase(h);
  qCDebug(PortTrace, "close %llu: %s", Number(h), Result(ok));
  return ok;
}

bool TracingCommApi::DeviceLost(Handle h) const {
  const bool lost = ForwardingCommApi::DeviceLost(h);
  if (!PortTrace().isDebugEnabled()) return lost;
  // operator[] adds an entry as false for a handle that was opened while the trace was off.
  bool& seen = lostSeen_[h];
  // Repeated answers are silent: true, true, true logs one line, and a later false logs the
  // return.
  if (lost == seen) return lost;
  seen = lost;
  if (lost) {
    qCDebug(PortTrace, "device of %llu lost; the layer looks for it again", Number(h));
  } else {
    qCDebug(PortTrace, "device of %llu back, opened again%s", Number(h), At(DevicePath(h)).c_str());
  }
  return lost;
}
