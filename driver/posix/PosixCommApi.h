// The device services on a POSIX system: a termios serial device per handle and the
// monotonic clock. The timer window comes from the event loop that the program runs, so
// the timer services are left to a subclass.
//
// A handle outlives its device: when the device goes (an adapter pulled out) its descriptor
// is closed at once, the handle answers as a device that cannot be reached, and the port
// name is looked at again, at most twice a second, until the same device is back there; it
// is then opened with the last line settings.
//
// No system header is seen here: termios records and descriptors stay in PosixCommApi.cpp,
// so that the program and its tests, which see this class, see no platform declarations.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "CommApi.h"
#include "posix/PortDescription.h"

class PosixCommApi : public comm::CommApi {
 public:
  // sysClassTty: the kernel's tty class folder, which tells what each device is.
  explicit PosixCommApi(std::string sysClassTty = kSysClassTty);
  ~PosixCommApi() override;
  PosixCommApi(const PosixCommApi&) = delete;
  PosixCommApi& operator=(const PosixCommApi&) = delete;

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
  comm::DWORD GetTickCount() override;
  void Sleep(comm::DWORD ms) override;
  comm::OpenFailure LastOpenFailure() const override { return lastFailure_; }
  bool DeviceLost(comm::Handle h) const override;
  std::string LostDeviceNote(comm::Handle h) const override;
  std::string DescribePort(const char* name) override;
  std::string DevicePath(comm::Handle h) const override;

  // The descriptor behind a handle, -1 when there is none (for tests and diagnostics).
  int DescriptorOf(comm::Handle h) const;
  // How often the handle's port was looked for since its device was first lost.
  std::uint32_t ReattachAttempts(comm::Handle h) const;

 protected:
  // Raises (on) or drops a modem line (TIOCM_DTR, TIOCM_RTS) of a device. A seam: a
  // pseudo-terminal has no modem lines, so tests record what is asked for here.
  virtual void SetModemLine(int fd, int line, bool on);
  // The bytes written and not yet sent (TIOCOUTQ), 0 when it cannot be told. A seam: on a
  // pseudo-terminal it is always 0, so tests stand in a device that queues.
  virtual int QueuedOutput(int fd);

 private:
  struct Device;  // an open device and what the layer knows of it (PosixCommApi.cpp)

  Device* Find(comm::Handle h);
  const Device* Find(comm::Handle h) const;
  // Closes the descriptor of a device that is gone; the handle stays.
  void Lose(Device& device);
  // True when the device can be used: present, or back now (found again and set up).
  bool Reachable(comm::Handle h, Device& device);
  // Gives the device back as it was found; true when its descriptor closed cleanly.
  static bool Release(Device& device);

  std::map<comm::Handle, std::unique_ptr<Device>> devices_;
  comm::Handle nextHandle_ = 1;
  comm::OpenFailure lastFailure_;
  std::string sysClassTty_;
};
