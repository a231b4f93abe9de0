// The one rule for COM port names that the driver and both platform layers use.
#include <gtest/gtest.h>

#include <optional>

#include "PortName.h"

// The table pins the accepted form: case-insensitive "COM" then a number from 1 to 256 with no
// leading zero, sign, space or prefix.
TEST(PortName, NamesParseToTheirNumberAndOtherFormsToNothing) {
  // A nullopt entry means the name must be rejected; "COM99999999999" has a digit run far past
  // int's range and must still give nothing.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"COM1", 1},
      {"com16", 16},
      {"CoM10", 10},
      {"COM99", 99},
      {"COM256", 256},
      {"COM0", std::nullopt},
      {"COM01", std::nullopt},  // no device of that name on Windows
      {"COM001", std::nullopt},
      {"COM257", std::nullopt},
      {"COM1000", std::nullopt},
      {"COM99999999999", std::nullopt},
      {"COM", std::nullopt},
      {"COM1x", std::nullopt},
      {"COM-1", std::nullopt},
      {"COM+1", std::nullopt},
      {"COM 1", std::nullopt},
      {" COM1", std::nullopt},
      {"LPT1", std::nullopt},
      {"CON1", std::nullopt},
      {"", std::nullopt},
      {"\\\\.\\COM1", std::nullopt},
  };
  // Streaming the name labels each failing expectation with its row.
  for (const auto& [name, number] : cases) EXPECT_EQ(PortNumberOf(name), number) << name;
}

TEST(PortName, NumbersFormatToTheNameThatParsesBack) {
  // Every number in the range must survive a format-then-parse round trip.
  for (int n = kFirstPortNumber; n <= kLastPortNumber; ++n) {
    const std::string name = PortNameOf(n);
    EXPECT_EQ(PortNumberOf(name), n) << name;
  }
  EXPECT_EQ(PortNameOf(3), "COM3");
  EXPECT_EQ(PortNameOf(256), "COM256");
  // Numbers out of range format to an empty string, which the first test shows parses to nothing.
  EXPECT_EQ(PortNameOf(0), "");
  EXPECT_EQ(PortNameOf(257), "");
  EXPECT_EQ(PortNameOf(-1), "");
}
