#include "posix/PosixCommApi.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "DeviceLoss.h"
#include "posix/DeviceGone.h"
#include "posix/DeviceIdentity.h"
#include "posix/DeviceReturn.h"
#include "posix/LineTermios.h"
#include "posix/OpenFailureText.h"
#include "posix/PortNames.h"
#include "posix/SerialOpen.h"
#include "posix/Termios2.h"

using namespace comm;

struct PosixCommApi::Device : OpenedDevice {
  std::string PortName;           // what the handle was opened as, to open it again
  std::string Path;               // what it opened: the resolution's path, and a link's target
  PortOrigin Origin;              // what the device was, so that only it is opened again
  std::string Waiting;            // what stands at the name instead, while lost
  std::optional<comm::DCB> Line;  // the last line settings, applied again on return
  DeviceLoss Loss;
  // The output queue was found empty and nothing was written since: only this program
  // writes to the device, so it is still empty, and an idle poll tick need not ask.
  bool OutputIdle = false;
};

namespace {

PortOrigin OriginOf(const PortResolution& port, const std::string& sysClassTty) {
  return {IdentifyDevice(DeviceOf(port), sysClassTty), StampPortLink(port)};
}

std::string PathOf(const PortResolution& port) {
  return port.Target.empty() || port.Target == port.Path ? port.Path
                                                         : port.Path + " -> " + port.Target;
}

PlainTermios ToPlain(const termios& t) {
  PlainTermios plain;
  plain.Iflag = t.c_iflag;
  plain.Oflag = t.c_oflag;
  plain.Cflag = t.c_cflag;
  plain.Lflag = t.c_lflag;
  plain.Line = t.c_line;
  for (unsigned i = 0; i < sizeof(plain.Cc) && i < NCCS; ++i) plain.Cc[i] = t.c_cc[i];
  return plain;
}

}  // namespace

PosixCommApi::PosixCommApi(std::string sysClassTty) : sysClassTty_(std::move(sysClassTty)) {}

void PosixCommApi::SetModemLine(int fd, int line, bool on) {
  // Modem lines may not exist (a pseudo-terminal has none): that is no error here.
  ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

PosixCommApi::~PosixCommApi() {
  for (auto& [handle, device] : devices_) Release(*device);
}

Handle PosixCommApi::CreateFileA(const char* name) {
  const std::string portName = name != nullptr ? name : "";
  const std::string linkFolder = PortLinkFolder();
  const PortResolution port =
      ResolvePortName(portName, linkFolder, ListSerialDevices(sysClassTty_));
  OpenOutcome opened = OpenSerialDevice(portName, port);
  if (!opened.Device) {
    lastFailure_ = std::move(opened.Failure);
    lastFailure_.Message =
        DescribeOpenFailure(lastFailure_, linkFolder, CurrentUserName(), port.Target);
    return kInvalidHandle;
  }
  lastFailure_ = OpenFailure{};
  auto device = std::make_unique<Device>();
  static_cast<OpenedDevice&>(*device) = std::move(*opened.Device);
  device->PortName = portName;
  device->Path = PathOf(port);
  device->Origin = OriginOf(port, sysClassTty_);
  const Handle handle = nextHandle_++;
  devices_.emplace(handle, std::move(device));
  return handle;
}

PosixCommApi::Device* PosixCommApi::Find(Handle h) {
  const auto it = devices_.find(h);
  return it == devices_.end() ? nullptr : it->second.get();
}

const PosixCommApi::Device* PosixCommApi::Find(Handle h) const {
  const auto it = devices_.find(h);
  return it == devices_.end() ? nullptr : it->second.get();
}

int PosixCommApi::DescriptorOf(Handle h) const {
  const Device* device = Find(h);
  return device == nullptr ? -1 : device->Fd.Get();
}

std::uint32_t PosixCommApi::ReattachAttempts(Handle h) const {
  const Device* device = Find(h);
  return device == nullptr ? 0 : device->Loss.Attempts();
}

bool PosixCommApi::DeviceLost(Handle h) const {
  const Device* device = Find(h);
  return device != nullptr && device->Loss.Lost();
}

std::string PosixCommApi::LostDeviceNote(Handle h) const {
  const Device* device = Find(h);
  return device != nullptr && device->Loss.Lost() ? device->Waiting : std::string();
}

std::string PosixCommApi::DevicePath(Handle h) const {
  const Device* device = Find(h);
  return device == nullptr ? std::string() : device->Path;
}

std::string PosixCommApi::DescribePort(const char* name) {
  const std::string linkFolder = PortLinkFolder();
  return DescribePortDevice(
      ResolvePortName(name != nullptr ? name : "", linkFolder, ListSerialDevices(sysClassTty_)),
      sysClassTty_, kSerialById);
}

void PosixCommApi::Lose(Device& device) {
  // The kernel frees the device's name only when every descriptor on it is closed: a USB
  // adapter that comes back gets its old name only if this one goes now.
  device.Fd.Reset();
  device.Exclusive = false;
  device.OutputIdle = false;
  device.Loss.Lose(GetTickCount());
}

bool PosixCommApi::Reachable(Handle h, Device& device) {
  if (!device.Loss.Lost()) return true;
  if (!device.Loss.AttemptDue(GetTickCount())) return false;
  const PortResolution port =
      ResolvePortName(device.PortName, PortLinkFolder(), ListSerialDevices(sysClassTty_));
  const ReturnVerdict verdict = JudgeReturn(device.Origin, port, StampPortLink(port), sysClassTty_);
  device.Waiting = verdict.Waiting;
  if (!verdict.Reopen) return false;
  OpenOutcome opened = OpenSerialDevice(device.PortName, port);
  if (!opened.Device) return false;  // still missing, or held: no news for the operator
  static_cast<OpenedDevice&>(device) = std::move(*opened.Device);
  device.Path = PathOf(port);
  device.Origin = OriginOf(port, sysClassTty_);
  device.Waiting.clear();
  device.Loss.Found();
  // Set up as it was, and nothing left over from before the device returned.
  if (device.Line) SetCommState(h, *device.Line);
  PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
  return !device.Loss.Lost();
}

BOOL PosixCommApi::SetCommState(Handle h, const DCB& dcb) {
  Device* device = Find(h);
  if (device == nullptr) return false;
  termios current = device->Saved;
  if (!device->Loss.Lost() && tcgetattr(device->Fd.Get(), &current) != 0) {
    if (!MeansDeviceGone(errno)) return false;
    Lose(*device);
  }
  const std::optional<LineTermios> line = TranslateRecord(dcb, current);
  if (!line) return false;  // refused: the device stays as it was
  // Kept for a device that returns; a device that is gone takes it then.
  device->Line = dcb;
  if (device->Loss.Lost()) return true;
  int error = 0;
  if (line->CustomRate != 0) {
    error = SetAttributesWithRate(device->Fd.Get(), ToPlain(line->Attributes), line->CustomRate);
  } else if (tcsetattr(device->Fd.Get(), TCSANOW, &line->Attributes) != 0) {
    error = errno;
  }
  if (error != 0) {
    if (!MeansDeviceGone(error)) return false;
    Lose(*device);
    return true;
  }
  SetModemLine(device->Fd.Get(), TIOCM_DTR, line->DtrOn);
  if (line->RtsOff) {
    SetModemLine(device->Fd.Get(), TIOCM_RTS, false);
  } else if ((line->Attributes.c_cflag & CRTSCTS) != 0) {
    SetModemLine(device->Fd.Get(), TIOCM_RTS, true);  // ready to receive; the kernel steers it on
  }
  // A frame the device put back is a refusal, not a success (the rest of the record stays).
  termios held{};
  if (tcgetattr(device->Fd.Get(), &held) != 0) {
    if (MeansDeviceGone(errno)) Lose(*device);
    return true;  // set, and nothing says otherwise
  }
  return FrameHeld(line->Attributes, held);
}

BOOL PosixCommApi::PurgeComm(Handle h, DWORD flags) {
  Device* device = Find(h);
  if (device == nullptr) return false;
  const bool input = (flags & PURGE_RXCLEAR) != 0;
  const bool output = (flags & PURGE_TXCLEAR) != 0;
  if (!input && !output) return true;    // the abort flags alone: no I/O is ever pending
  if (device->Loss.Lost()) return true;  // nothing is queued on a device that is gone
  if (tcflush(device->Fd.Get(), input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH) == 0) {
    return true;
  }
  if (!MeansDeviceGone(errno)) return false;
  Lose(*device);
  return true;
}

BOOL PosixCommApi::SetupComm(Handle h, DWORD, DWORD) {
  // The kernel's queues have a size of their own; the request is only accepted.
  return Find(h) != nullptr;
}

BOOL PosixCommApi::SetCommTimeouts(Handle h, const COMMTIMEOUTS&) {
  // The descriptor is non-blocking with VMIN 0: reads return at once with what has
  // arrived and writes take what fits, which is what the driver asks for.
  return Find(h) != nullptr;
}

BOOL PosixCommApi::ClearCommError(Handle h, DWORD* errors, COMSTAT* stat) {
  Device* device = Find(h);
  if (device == nullptr || !Reachable(h, *device)) return false;
  int input = 0;
  // A device that is gone fails here (EIO), which tells it from one with nothing to read.
  if (ioctl(device->Fd.Get(), FIONREAD, &input) != 0) {
    if (MeansDeviceGone(errno)) Lose(*device);
    return false;
  }
  const int output = device->OutputIdle ? 0 : QueuedOutput(device->Fd.Get());
  device->OutputIdle = output == 0;
  if (errors != nullptr) *errors = 0;
  if (stat != nullptr) {
    stat->cbInQue = static_cast<DWORD>(input < 0 ? 0 : input);
    stat->cbOutQue = static_cast<DWORD>(output);
  }
  return true;
}

BOOL PosixCommApi::ReadFile(Handle h, void* buffer, DWORD toRead, DWORD* read) {
  if (read != nullptr) *read = 0;
  Device* device = Find(h);
  if (device == nullptr || !Reachable(h, *device)) return false;
  if (toRead == 0) return true;
  ssize_t got;
  do {
    got = ::read(device->Fd.Get(), buffer, toRead);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    if (MeansDeviceGone(errno)) Lose(*device);
    return false;
  }
  if (read != nullptr) *read = static_cast<DWORD>(got);
  return true;
}

BOOL PosixCommApi::WriteFile(Handle h, const void* buffer, DWORD toWrite, DWORD* written) {
  if (written != nullptr) *written = 0;
  Device* device = Find(h);
  if (device == nullptr) return false;
  // A device that is gone takes nothing, as a full one would.
  if (!Reachable(h, *device) || toWrite == 0) return true;
  ssize_t put;
  do {
    put = ::write(device->Fd.Get(), buffer, toWrite);
  } while (put < 0 && errno == EINTR);
  if (put < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    if (!MeansDeviceGone(errno)) return false;
    Lose(*device);
    return true;
  }
  if (put > 0) device->OutputIdle = false;
  if (written != nullptr) *written = static_cast<DWORD>(put);
  return true;
}

int PosixCommApi::QueuedOutput(int fd) {
  int output = 0;
  if (ioctl(fd, TIOCOUTQ, &output) != 0 || output < 0) return 0;
  return output;
}

bool PosixCommApi::Release(Device& device) {
  if (!device.Fd.Valid()) return true;  // gone: its descriptor was closed then
  // TIOCEXCL would outlive us on a pseudo-terminal whose other side stays open.
  if (device.Exclusive) ioctl(device.Fd.Get(), TIOCNXCL);
  tcsetattr(device.Fd.Get(), TCSANOW, &device.Saved);
  return device.Fd.Reset();
}

BOOL PosixCommApi::CloseHandle(Handle h) {
  const auto it = devices_.find(h);
  if (it == devices_.end()) return false;
  const bool closed = Release(*it->second);
  devices_.erase(it);
  return closed;
}

void PosixCommApi::Sleep(DWORD ms) {
  const timespec span{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&span, nullptr);
}

DWORD PosixCommApi::GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<DWORD>(ms);
}
