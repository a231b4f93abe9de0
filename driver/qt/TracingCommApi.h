// A trace of every device call the program makes, for when a bench goes wrong: the open with
// the device it resolved to and its result, line settings, purges, status queries, reads and
// writes with their sizes and results, the close, and a device's loss and return. Written to
// Qt's logging category "varmo.port" at debug level, which is off unless switched on the
// usual way (QT_LOGGING_RULES="varmo.port.debug=true"). When off, a call costs one test of
// the category's flag on top of the call it passes through.
#pragma once

#include <QLoggingCategory>
#include <map>

#include "ForwardingCommApi.h"

Q_DECLARE_LOGGING_CATEGORY(PortTrace)

class TracingCommApi final : public ForwardingCommApi {
 public:
  using ForwardingCommApi::ForwardingCommApi;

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
  // The driver asks this at every poll tick: the trace tells only when the answer changes.
  bool DeviceLost(comm::Handle h) const override;

 private:
  // What DeviceLost last said for each open handle, while the trace is on.
  mutable std::map<comm::Handle, bool> lostSeen_;
};
