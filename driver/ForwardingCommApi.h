// A CommApi that hands every call to another one: the base of a decorator that watches or
// changes a few calls of the services underneath and passes the rest through unchanged.
#pragma once

#include <utility>

#include "CommApi.h"

// Each override passes its arguments and result through untouched, so a subclass overrides only
// the calls it watches or changes.
class ForwardingCommApi : public comm::CommApi {
 public:
  // Keeps a reference and owns nothing: the inner services must outlive this object.
  explicit ForwardingCommApi(comm::CommApi& inner) : inner_(inner) {}

  comm::Handle CreateFileA(const char* name) override { return inner_.CreateFileA(name); }
  comm::BOOL SetCommState(comm::Handle h, const comm::DCB& dcb) override {
    return inner_.SetCommState(h, dcb);
  }
  comm::BOOL PurgeComm(comm::Handle h, comm::DWORD flags) override {
    return inner_.PurgeComm(h, flags);
  }
  comm::BOOL SetupComm(comm::Handle h, comm::DWORD inQueue, comm::DWORD outQueue) override {
    return inner_.SetupComm(h, inQueue, outQueue);
  }
  comm::BOOL SetCommTimeouts(comm::Handle h, const comm::COMMTIMEOUTS& timeouts) override {
    return inner_.SetCommTimeouts(h, timeouts);
  }
  comm::BOOL ClearCommError(comm::Handle h, comm::DWORD* errors, comm::COMSTAT* stat) override {
    return inner_.ClearCommError(h, errors, stat);
  }
  comm::BOOL ReadFile(comm::Handle h, void* buffer, comm::DWORD toRead,
                      comm::DWORD* read) override {
    return inner_.ReadFile(h, buffer, toRead, read);
  }
  comm::BOOL WriteFile(comm::Handle h, const void* buffer, comm::DWORD toWrite,
                       comm::DWORD* written) override {
    return inner_.WriteFile(h, buffer, toWrite, written);
  }
  comm::BOOL CloseHandle(comm::Handle h) override { return inner_.CloseHandle(h); }
  comm::DWORD GetTickCount() override { return inner_.GetTickCount(); }
  void Sleep(comm::DWORD ms) override { inner_.Sleep(ms); }
  // The callback is moved on, so the timer messages reach the proc given here, not a wrapper.
  comm::WindowHandle AllocateTimerWindow(comm::TimerWindowProc proc) override {
    return inner_.AllocateTimerWindow(std::move(proc));
  }
  void DeallocateTimerWindow(comm::WindowHandle window) override {
    inner_.DeallocateTimerWindow(window);
  }
  comm::BOOL SetTimer(comm::WindowHandle window, std::uintptr_t id, comm::DWORD periodMs) override {
    return inner_.SetTimer(window, id, periodMs);
  }
  comm::BOOL KillTimer(comm::WindowHandle window, std::uintptr_t id) override {
    return inner_.KillTimer(window, id);
  }
  // The calls that CommApi gives defaults are forwarded as well: without these overrides a
  // decorator would answer false or empty and hide device loss and port descriptions that the
  // layer underneath reports.
  comm::OpenFailure LastOpenFailure() const override { return inner_.LastOpenFailure(); }
  bool DeviceLost(comm::Handle h) const override { return inner_.DeviceLost(h); }
  std::string LostDeviceNote(comm::Handle h) const override { return inner_.LostDeviceNote(h); }
  std::string DescribePort(const char* name) override { return inner_.DescribePort(name); }
  std::string DescribePortsAbove(int highest) override {
    return inner_.DescribePortsAbove(highest);
  }
  std::string DevicePath(comm::Handle h) const override { return inner_.DevicePath(h); }

 protected:
  // Lets a subclass that overrides a call still reach the layer underneath, for instance to
  // forward after looking at the arguments.
  comm::CommApi& Inner() const { return inner_; }

 private:
  // A reference member leaves the class without copy assignment.
  comm::CommApi& inner_;
};
