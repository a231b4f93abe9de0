// The kernel32 calls of the Windows device layer behind plain functions and types, so that
// no file that sees <windows.h> has to see CommApi.h (whose constants share names with its
// macros; the line record, DCB.h, is safe to share). Handles are the system's HANDLE values
// carried as integers.
#pragma once

#include <cstdint>
#include <string>

#include "DCB.h"

namespace win32 {

using NativeHandle = std::uintptr_t;
inline constexpr NativeHandle kNoHandle = ~NativeHandle{0};  // INVALID_HANDLE_VALUE

struct NativeTimeouts {
  std::uint32_t ReadIntervalTimeout = 0;
  std::uint32_t ReadTotalTimeoutMultiplier = 0;
  std::uint32_t ReadTotalTimeoutConstant = 0;
  std::uint32_t WriteTotalTimeoutMultiplier = 0;
  std::uint32_t WriteTotalTimeoutConstant = 0;
};

// What a failed open or a refused device means, sorted from the system's error code.
enum class OpenError { kNone, kNotFound, kAccessDenied, kSharingViolation, kNotSerial, kOther };

struct OpenResult {
  NativeHandle Handle = kNoHandle;
  OpenError Error = OpenError::kNone;
  std::uint32_t Code = 0;  // the system's error code, 0 on success
};

// Opens a device path ("\\.\COM3") for reading and writing, not shared, and checks that it
// is a serial device (one that has a device control record); closes it again when not.
OpenResult OpenSerialDevice(const std::string& path);
bool CloseDevice(NativeHandle h);

// Hands the record to the system whole: the contract's record has the system's layout.
bool ApplyLine(NativeHandle h, const comm::DCB& line);
bool ApplyTimeouts(NativeHandle h, const NativeTimeouts& timeouts);
bool SetQueueSizes(NativeHandle h, std::uint32_t input, std::uint32_t output);
bool Purge(NativeHandle h, bool abortOutput, bool abortInput, bool clearOutput, bool clearInput);
bool ClearErrors(NativeHandle h, std::uint32_t* errors, std::uint32_t* inQueue,
                 std::uint32_t* outQueue);
bool Read(NativeHandle h, void* buffer, std::uint32_t toRead, std::uint32_t* read);
bool Write(NativeHandle h, const void* buffer, std::uint32_t toWrite, std::uint32_t* written);

std::uint32_t TickCount();
// Gives the processor away for about ms milliseconds.
void SleepFor(std::uint32_t ms);

// The system's message for an error code, in UTF-8, without a trailing line break.
std::string ErrorText(std::uint32_t code);
OpenError ClassifyOpenError(std::uint32_t code);

// The error code of the calling thread's last failed call (GetLastError).
std::uint32_t LastError();
// True for the errors that a call on an open port gives once its device is gone (a USB
// adapter pulled out): the one home of that set.
bool MeansDeviceGone(std::uint32_t code);

}  // namespace win32
