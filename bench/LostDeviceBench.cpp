// A port whose adapter is pulled out: what a poll tick costs while the device is gone, and
// how long after the device returns (a fresh pseudo-terminal on the same COM link) the
// first byte it sends reaches the driver, with the default 50 ms poll.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "CountingPtyDriver.h"
#include "ManualTimerCommApi.h"
#include "PtyPort.h"
#include "SerialDrv.h"

namespace {

using Clock = std::chrono::steady_clock;

// The counting driver with an adapter that can be pulled out.
struct PtyDriver : CountingPtyDriver {
  void Unplug() {
    port.Unplug();
    api.Tick();
  }
};

// Ticks on a lost device, with the real clock: between two re-open attempts (twice a
// second) a tick only reads the clock.
void BM_PollTickLost(benchmark::State& state) {
  PtyDriver pty;
  pty.Unplug();
  if (!pty.driver.DeviceLost()) state.SkipWithError("not lost");
  for (auto _ : state) pty.api.Tick();
  state.counters["attempts"] = static_cast<double>(pty.api.ReattachAttempts(1));
}
BENCHMARK(BM_PollTickLost);

// From the moment a new device is bound to the link to the tick that hands over the first
// byte the module sends on it (it sends a byte every 10 ms, as a streaming module would;
// what it sent before the port was taken is purged), ticking every 50 ms as the program
// does.
void BM_ReturnToFirstByte(benchmark::State& state) {
  PtyDriver pty;
  double worst = 0;
  long round = 0;
  for (auto _ : state) {
    pty.Unplug();
    // Plugged back at some point of the retry spacing, as an operator would.
    std::this_thread::sleep_for(std::chrono::milliseconds(37 * ++round % 500));
    const std::size_t before = pty.total;
    pty.port.Replug();
    const auto start = Clock::now();
    auto nextTick = start + std::chrono::milliseconds(50);
    while (pty.total == before && Clock::now() - start < std::chrono::seconds(5)) {
      pty.port.Write("r");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (Clock::now() >= nextTick) {
        nextTick += std::chrono::milliseconds(50);
        pty.api.Tick();
      }
    }
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    worst = std::max(worst, took);
    state.SetIterationTime(took);
    if (pty.total == before) state.SkipWithError("the device was not re-attached");
  }
  state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_ReturnToFirstByte)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
