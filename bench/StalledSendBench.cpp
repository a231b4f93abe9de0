// A send into a line that takes nothing (the far end stopped reading, or XOFF held it):
// the window waits OutputTimeout by design, and this measures what that wait costs the
// processor. A pseudo-terminal whose peer never reads is such a line; the send gives up
// after OutputTimeout (4 s by default) with what went out.
//   bench_stalled_send [timeout_ms]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ManualTimerCommApi.h"
#include "PtyPort.h"
#include "SerialDrv.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  const int timeout = argc > 1 ? std::atoi(argv[1]) : 4000;
  PtyPort port(1);
  ManualTimerCommApi api;
  TSerialPortDriver driver(nullptr, api);
  driver.SetComPort(pnCOM1);
  driver.SetOutputTimeout(static_cast<std::uint16_t>(timeout));
  if (!driver.OpenPort()) {
    std::fprintf(stderr, "bench_stalled_send: the pseudo-terminal did not open\n");
    return 1;
  }
  // Far more than the kernel buffers between the two ends (about 20 KiB).
  const std::string block(256 * 1024, 'x');
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  const std::int32_t result =
      driver.WriteData(block.data(), static_cast<std::int32_t>(block.size()));
  const double cpu = CpuSeconds() - cpuStart;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "stalled send: %d of %zu bytes went out; %.2f s wall, %.3f s CPU (%.1f %% of a core)\n",
      -result, block.size(), wall, cpu, 100.0 * cpu / wall);
  return 0;
}
