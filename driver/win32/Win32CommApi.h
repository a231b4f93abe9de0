// The device services on Windows: the serial devices of kernel32, the system's tick count,
// and timer windows that are message-only windows of user32 (for a program that pumps the
// thread's messages itself; the Qt program puts timers on its event loop instead).
//
// <windows.h> defines NOPARITY, PURGE_*, WM_TIMER and more as macros that clash with the
// contract's constants of the same names. No translation unit that includes CommApi.h may
// include <windows.h>: the system calls live in Win32Calls.cpp and Win32TimerWindows.cpp,
// behind headers that show plain types only.
//
// A handle outlives its device: when a call fails the way it does once a USB adapter is
// pulled out, the system's handle is closed at once (so that the adapter can come back under
// its number), the handle answers as a device that cannot be reached, and twice a second the
// port's name is looked up in the catalogue again until the same device stands there; it is
// then opened with the last settings and both queues purged.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CommApi.h"
#include "DeviceLoss.h"
#include "win32/PortCatalogue.h"

class Win32CommApi : public comm::CommApi {
 public:
  // How long one write may wait for the device to take bytes. The line keeps moving while a
  // write waits, and a stopped line (XOFF, CTS off) cannot hold the caller longer than this;
  // the driver's OutputTimeout then ends a send that makes no progress.
  static constexpr comm::DWORD kWriteSliceMs = 10;
  // How long the answer of the port catalogue serves the tooltips' words.
  static constexpr comm::DWORD kPortWordsMs = 250;

  // ports: what stands behind each COM name; the system's own unless a test brings one.
  explicit Win32CommApi(std::unique_ptr<win32::PortCatalogue> ports = win32::SystemPortCatalogue());
  ~Win32CommApi() override;
  Win32CommApi(const Win32CommApi&) = delete;
  Win32CommApi& operator=(const Win32CommApi&) = delete;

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

  comm::WindowHandle AllocateTimerWindow(comm::TimerWindowProc proc) override;
  void DeallocateTimerWindow(comm::WindowHandle window) override;
  comm::BOOL SetTimer(comm::WindowHandle window, std::uintptr_t id, comm::DWORD periodMs) override;
  comm::BOOL KillTimer(comm::WindowHandle window, std::uintptr_t id) override;

  comm::OpenFailure LastOpenFailure() const override { return lastFailure_; }
  bool DeviceLost(comm::Handle h) const override;
  std::string LostDeviceNote(comm::Handle h) const override;
  std::string DescribePort(const char* name) override;
  std::string DescribePortsAbove(int highest) override;
  std::string DevicePath(comm::Handle h) const override;

  // How often the handle's port was looked for since its device was first lost.
  std::uint32_t ReattachAttempts(comm::Handle h) const;

 private:
  struct Device {
    std::uintptr_t Native;     // the system's handle; the layer's "none" while the device is gone
    std::string PortName;      // what the handle was opened as, to open it again
    std::string Path;          // "\\.\COM3"
    win32::PortDevice Origin;  // what stood at the name at the open: only it comes back
    std::optional<comm::DCB> Line;
    std::optional<std::pair<comm::DWORD, comm::DWORD>> Queues;  // the sizes asked for
    std::string Waiting;  // what stands at the name instead, while lost
    DeviceLoss Loss;
  };

  Device* Find(comm::Handle h);
  const Device* Find(comm::Handle h) const;
  void Fail(comm::OpenFailureReason reason, const std::string& path, const std::string& detail);
  // Closes the system's handle of a device that is gone; the layer's handle stays.
  void Lose(Device& device);
  // A failed call: true (and the device lost) when the failure means the device is gone.
  bool LostBy(Device& device, std::uint32_t error);
  // True when the device can be used: present, or back now (found again and set up).
  bool Reachable(Device& device);

  // The catalogue as the port list's tooltips read it: the list asks for every port in one
  // go, which is one question to the system, not seventeen.
  const std::vector<win32::PortDevice>& PortsForWords();

  std::unique_ptr<win32::PortCatalogue> ports_;
  std::vector<win32::PortDevice> portsForWords_;
  std::optional<comm::DWORD> portsForWordsAt_;  // when they were asked for
  std::map<comm::Handle, Device> devices_;
  comm::Handle nextHandle_ = 1;
  std::set<comm::WindowHandle> windows_;
  comm::OpenFailure lastFailure_;
};
