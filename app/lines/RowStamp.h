// What a row keeps besides its bytes, in the one 64-bit word its line store holds for it:
// the wall-clock time at which its block was read (a request: when its send ended), to
// the millisecond, and one count whose meaning depends on the list. A request row says
// how its send went and, when not all of it went out, how many bytes did; a reply row says
// how many bytes the purge after its block discarded. Whatever is derived from other rows
// (the time since the last command) is worked out when it is asked for, not kept.
#pragma once

#include <algorithm>
#include <cstdint>

struct RowStamp {
  enum class Send : std::uint8_t {
    kNone,        // not a request (a reply row, or a row inserted without a stamp)
    kSent,        // every byte went out
    kTimedOut,    // the output time-out ended it: Count bytes went out
    kDeviceGone,  // the adapter was gone: Count bytes went out
  };

  // 0 is "not known": a row inserted without a stamp.
  std::int64_t Time = 0;  // milliseconds since 1970-01-01 UTC
  Send Sent = Send::kNone;
  // Request: bytes that went out, the carriage return included, when not all did.
  // Reply: bytes the purge after its block discarded. At most kMostCount (then "or more").
  std::uint32_t Count = 0;

  static constexpr int kTimeBits = 42;  // milliseconds until the year 2109
  static constexpr int kSendBits = 2;
  static constexpr int kCountBits = 64 - kTimeBits - kSendBits;
  static constexpr std::uint32_t kMostCount = (std::uint32_t{1} << kCountBits) - 1;
  static constexpr std::int64_t kLatestTime = (std::int64_t{1} << kTimeBits) - 1;

  std::uint64_t Pack() const {
    const auto time = static_cast<std::uint64_t>(std::clamp<std::int64_t>(Time, 0, kLatestTime));
    const std::uint64_t count = std::min(Count, kMostCount);
    return time | std::uint64_t{static_cast<std::uint8_t>(Sent)} << kTimeBits |
           count << (kTimeBits + kSendBits);
  }
  static RowStamp Unpack(std::uint64_t word) {
    RowStamp stamp;
    stamp.Time = static_cast<std::int64_t>(word & static_cast<std::uint64_t>(kLatestTime));
    stamp.Sent = static_cast<Send>((word >> kTimeBits) & 3);
    stamp.Count = static_cast<std::uint32_t>(word >> (kTimeBits + kSendBits));
    return stamp;
  }
  // A send that did not take every byte out.
  bool Unsent() const { return Sent == Send::kTimedOut || Sent == Send::kDeviceGone; }
};
