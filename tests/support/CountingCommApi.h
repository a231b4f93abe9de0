// The services underneath, counting the status queries (one a poll tick) and the bytes read,
// so that a test can wait for the driver to have looked at the device a few more times, or
// to have read so much, instead of sleeping for a while.
#pragma once

#include <cstdint>

#include "ForwardingCommApi.h"

class CountingCommApi final : public ForwardingCommApi {
 public:
  using ForwardingCommApi::ForwardingCommApi;

  std::uint64_t StatusQueries() const { return statusQueries_; }
  std::uint64_t BytesRead() const { return bytesRead_; }

  comm::BOOL ClearCommError(comm::Handle h, comm::DWORD* errors, comm::COMSTAT* stat) override {
    ++statusQueries_;
    return ForwardingCommApi::ClearCommError(h, errors, stat);
  }
  comm::BOOL ReadFile(comm::Handle h, void* buffer, comm::DWORD toRead,
                      comm::DWORD* read) override {
    const comm::BOOL ok = ForwardingCommApi::ReadFile(h, buffer, toRead, read);
    if (ok && read != nullptr) bytesRead_ += *read;
    return ok;
  }

 private:
  std::uint64_t statusQueries_ = 0;
  std::uint64_t bytesRead_ = 0;
};
