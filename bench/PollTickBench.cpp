// The cost of one poll tick: with nothing waiting and with a full receive buffer (2048
// bytes), on a real pseudo-terminal and on the fake device (the driver's own share). The
// idle cases run once as the driver sees the device directly and once through the program's
// trace of device calls (TracingCommApi), switched off as it is by default.
#include <benchmark/benchmark.h>

#include <memory>

#include "CountingPtyDriver.h"
#include "FakeCommApi.h"
#include "ManualTimerCommApi.h"
#include "PtyPort.h"
#include "SerialDrv.h"
#include "qt/TracingCommApi.h"

namespace {

// The services the driver is given: the device itself, or the trace in front of it.
comm::CommApi& Given(comm::CommApi& device, std::unique_ptr<TracingCommApi>& traced, bool trace) {
  if (!trace) return device;
  traced = std::make_unique<TracingCommApi>(device);
  return *traced;
}

void BM_PollTickPtyIdle(benchmark::State& state) {
  PtyPort port(1);
  ManualTimerCommApi api;
  std::unique_ptr<TracingCommApi> traced;
  TSerialPortDriver driver(nullptr, Given(api, traced, state.range(0) != 0));
  driver.SetComPort(pnCOM1);
  if (!driver.OpenPort()) state.SkipWithError("open failed");
  for (auto _ : state) api.Tick();
}
BENCHMARK(BM_PollTickPtyIdle)->ArgName("traced")->Arg(0)->Arg(1);

void BM_PollTickPty2048(benchmark::State& state) {
  CountingPtyDriver pty;
  const std::string block(2048, 'r');
  for (auto _ : state) {
    state.PauseTiming();
    pty.port.Write(block);
    WaitForQueued(pty.api.DescriptorOf(1), 2048);
    state.ResumeTiming();
    pty.api.Tick();
  }
  if (pty.total != 2048 * static_cast<std::size_t>(state.iterations())) {
    state.SkipWithError("lost bytes");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(pty.total));
}
BENCHMARK(BM_PollTickPty2048);

void BM_PollTickFake(benchmark::State& state) {
  FakeCommApi api;
  api.Record = false;
  std::unique_ptr<TracingCommApi> traced;
  TSerialPortDriver driver(nullptr, Given(api, traced, state.range(1) != 0));
  std::size_t total = 0;
  driver.SetOnReceiveData(
      [&total](TComponent*, const std::uint8_t*, std::int32_t size) { total += size; });
  driver.OpenPort();
  const auto waiting = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    if (waiting > 0) {
      state.PauseTiming();
      api.Arrive(waiting);
      state.ResumeTiming();
    }
    api.Tick();
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_PollTickFake)
    ->ArgNames({"waiting", "traced"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({2048, 0});

}  // namespace

BENCHMARK_MAIN();
