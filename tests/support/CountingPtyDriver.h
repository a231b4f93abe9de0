// A driver open on COM1, bound to a pseudo-terminal whose peer the caller holds, counting
// the bytes it hands over: the set-up the benchmarks of the poll tick share.
#pragma once

#include <cstddef>

#include "ManualTimerCommApi.h"
#include "PtyPort.h"
#include "SerialDrv.h"

struct CountingPtyDriver {
  PtyPort port{1};
  ManualTimerCommApi api;
  TSerialPortDriver driver{nullptr, api};
  std::size_t total = 0;

  CountingPtyDriver() {
    driver.SetComPort(pnCOM1);
    driver.SetOnReceiveData(
        [this](TComponent*, const std::uint8_t*, std::int32_t size) { total += size; });
    driver.OpenPort();
  }
};
