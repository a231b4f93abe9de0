// A driver on the real POSIX layer (Api: the layer with a hand-ticked timer, or a subclass)
// with its COM1 bound to a pseudo-terminal whose peer the test holds, and the blocks it
// receives collected.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PtyPort.h"
#include "SerialDrv.h"

template <typename Api>
class PtyDriverFixture : public ::testing::Test {
 protected:
  PtyPort port{1};
  Api api;
  std::unique_ptr<TSerialPortDriver> drv = MakeDriver();
  std::vector<std::string> blocks;

  std::unique_ptr<TSerialPortDriver> MakeDriver() {
    auto driver = std::make_unique<TSerialPortDriver>(nullptr, api);
    driver->SetComPort(pnCOM1);
    driver->SetOnReceiveData([this](TComponent*, const std::uint8_t* data, std::int32_t size) {
      blocks.emplace_back(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    });
    return driver;
  }
};
