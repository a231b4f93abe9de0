// The only device file of the layer that includes <windows.h>; see Win32Calls.h.
#include "win32/Win32Calls.h"

#include <windows.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace win32 {

namespace {

HANDLE ToHandle(NativeHandle h) { return reinterpret_cast<HANDLE>(h); }

// The contract's line record is the system's, byte for byte: ApplyLine copies it whole.
static_assert(sizeof(comm::DCB) == sizeof(DCB));
static_assert(offsetof(comm::DCB, BaudRate) == offsetof(DCB, BaudRate));
static_assert(offsetof(comm::DCB, wReserved) == offsetof(DCB, wReserved));
static_assert(offsetof(comm::DCB, XonLim) == offsetof(DCB, XonLim));
static_assert(offsetof(comm::DCB, XoffLim) == offsetof(DCB, XoffLim));
static_assert(offsetof(comm::DCB, ByteSize) == offsetof(DCB, ByteSize));
static_assert(offsetof(comm::DCB, Parity) == offsetof(DCB, Parity));
static_assert(offsetof(comm::DCB, StopBits) == offsetof(DCB, StopBits));
static_assert(offsetof(comm::DCB, XonChar) == offsetof(DCB, XonChar));
static_assert(offsetof(comm::DCB, EvtChar) == offsetof(DCB, EvtChar));
static_assert(offsetof(comm::DCB, wReserved1) == offsetof(DCB, wReserved1));

// The system's flag word with one of its bit fields set, as the word the contract sees.
template <typename Set>
constexpr DWORD FlagWord(Set set) {
  DCB dcb{};
  set(dcb);
  return std::bit_cast<std::array<DWORD, sizeof(DCB) / sizeof(DWORD)>>(dcb)[2];
}
static_assert(FlagWord([](DCB& d) { d.fBinary = 1; }) == comm::fBinary);
static_assert(FlagWord([](DCB& d) { d.fParity = 1; }) == comm::fParity);
static_assert(FlagWord([](DCB& d) { d.fOutxCtsFlow = 1; }) == comm::fOutxCtsFlow);
static_assert(FlagWord([](DCB& d) { d.fOutxDsrFlow = 1; }) == comm::fOutxDsrFlow);
static_assert(FlagWord([](DCB& d) { d.fDtrControl = 3; }) == comm::fDtrControlMask);
static_assert(FlagWord([](DCB& d) { d.fDsrSensitivity = 1; }) == comm::fDsrSensitivity);
static_assert(FlagWord([](DCB& d) { d.fTXContinueOnXoff = 1; }) == comm::fTXContinueOnXoff);
static_assert(FlagWord([](DCB& d) { d.fOutX = 1; }) == comm::fOutX);
static_assert(FlagWord([](DCB& d) { d.fInX = 1; }) == comm::fInX);
static_assert(FlagWord([](DCB& d) { d.fErrorChar = 1; }) == comm::fErrorChar);
static_assert(FlagWord([](DCB& d) { d.fNull = 1; }) == comm::fNull);
static_assert(FlagWord([](DCB& d) { d.fRtsControl = 3; }) == comm::fRtsControlMask);
static_assert(FlagWord([](DCB& d) { d.fAbortOnError = 1; }) == comm::fAbortOnError);

}  // namespace

OpenError ClassifyOpenError(std::uint32_t code) {
  switch (code) {
    case ERROR_SUCCESS:
      return OpenError::kNone;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_INVALID_NAME:
      return OpenError::kNotFound;
    case ERROR_ACCESS_DENIED:
      return OpenError::kAccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return OpenError::kSharingViolation;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
      return OpenError::kNotSerial;
    default:
      return OpenError::kOther;
  }
}

std::uint32_t LastError() { return ::GetLastError(); }

bool MeansDeviceGone(std::uint32_t code) {
  switch (code) {
    // What USB serial drivers answer on a handle whose adapter was pulled out: most say
    // "access denied" or "bad command", others that the device is not connected, not
    // working or gone, or abort the call.
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
    case ERROR_GEN_FAILURE:
    case ERROR_OPERATION_ABORTED:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
    // Wine, on a line whose pseudo-terminal lost its far end (the status query and a
    // write; a read succeeds with nothing).
    case ERROR_NOT_READY:
      return true;
    default:
      return false;
  }
}

OpenResult OpenSerialDevice(const std::string& path) {
  OpenResult result;
  // No sharing: a second open of the port, by us or another program, is refused.
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    result.Code = ::GetLastError();
    result.Error = ClassifyOpenError(result.Code);
    if (result.Error == OpenError::kNone) result.Error = OpenError::kOther;
    return result;
  }
  // A file or another kind of device opens too; only a serial device has a control record.
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (::GetFileType(h) != FILE_TYPE_CHAR || !::GetCommState(h, &dcb)) {
    result.Code = ::GetLastError();
    result.Error = OpenError::kNotSerial;
    ::CloseHandle(h);
    return result;
  }
  result.Handle = reinterpret_cast<NativeHandle>(h);
  return result;
}

bool CloseDevice(NativeHandle h) { return ::CloseHandle(ToHandle(h)) != 0; }

bool ApplyLine(NativeHandle h, const comm::DCB& line) {
  DCB dcb;
  std::memcpy(&dcb, &line, sizeof dcb);
  dcb.DCBlength = sizeof dcb;
  return ::SetCommState(ToHandle(h), &dcb) != 0;
}

bool ApplyTimeouts(NativeHandle h, const NativeTimeouts& timeouts) {
  COMMTIMEOUTS t{};
  t.ReadIntervalTimeout = timeouts.ReadIntervalTimeout;
  t.ReadTotalTimeoutMultiplier = timeouts.ReadTotalTimeoutMultiplier;
  t.ReadTotalTimeoutConstant = timeouts.ReadTotalTimeoutConstant;
  t.WriteTotalTimeoutMultiplier = timeouts.WriteTotalTimeoutMultiplier;
  t.WriteTotalTimeoutConstant = timeouts.WriteTotalTimeoutConstant;
  return ::SetCommTimeouts(ToHandle(h), &t) != 0;
}

bool SetQueueSizes(NativeHandle h, std::uint32_t input, std::uint32_t output) {
  return ::SetupComm(ToHandle(h), input, output) != 0;
}

bool Purge(NativeHandle h, bool abortOutput, bool abortInput, bool clearOutput, bool clearInput) {
  DWORD flags = 0;
  if (abortOutput) flags |= PURGE_TXABORT;
  if (abortInput) flags |= PURGE_RXABORT;
  if (clearOutput) flags |= PURGE_TXCLEAR;
  if (clearInput) flags |= PURGE_RXCLEAR;
  return ::PurgeComm(ToHandle(h), flags) != 0;
}

bool ClearErrors(NativeHandle h, std::uint32_t* errors, std::uint32_t* inQueue,
                 std::uint32_t* outQueue) {
  DWORD found = 0;
  COMSTAT stat{};
  if (!::ClearCommError(ToHandle(h), &found, &stat)) return false;
  if (errors != nullptr) *errors = found;
  if (inQueue != nullptr) *inQueue = stat.cbInQue;
  if (outQueue != nullptr) *outQueue = stat.cbOutQue;
  return true;
}

bool Read(NativeHandle h, void* buffer, std::uint32_t toRead, std::uint32_t* read) {
  DWORD got = 0;
  const bool ok = ::ReadFile(ToHandle(h), buffer, toRead, &got, nullptr) != 0;
  if (read != nullptr) *read = got;
  return ok;
}

bool Write(NativeHandle h, const void* buffer, std::uint32_t toWrite, std::uint32_t* written) {
  DWORD put = 0;
  bool ok = ::WriteFile(ToHandle(h), buffer, toWrite, &put, nullptr) != 0;
  // A write that ran into its time-out has still moved what it counted.
  if (!ok) {
    const DWORD error = ::GetLastError();
    ok = error == ERROR_TIMEOUT || error == ERROR_SEM_TIMEOUT;
  }
  if (written != nullptr) *written = put;
  return ok;
}

std::uint32_t TickCount() { return ::GetTickCount(); }

void SleepFor(std::uint32_t ms) { ::Sleep(ms); }

namespace {

// The system's message for code in one language (0: the system's own choice), in UTF-8;
// empty when the system has none in that language.
std::string SystemMessage(std::uint32_t code, DWORD language) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string utf8;
  if (length != 0 && text != nullptr) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                           nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size > 0 ? size : 0));
    if (size > 0) {
      ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr,
                            nullptr);
    }
  }
  if (text != nullptr) ::LocalFree(text);
  while (!utf8.empty() &&
         (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' ' || utf8.back() == '.')) {
    utf8.pop_back();
  }
  return utf8;
}

}  // namespace

std::string ErrorText(std::uint32_t code) {
  // The program's own words are English: the system's explanation inside them is asked for
  // in English too, and in the system's language only where no English text is installed.
  std::string text = SystemMessage(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (text.empty()) text = SystemMessage(code, 0);
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

}  // namespace win32
