// The poll tick's plain branch: one read a tick, handed over as one block.
#include "CountingAllocator.h"
#include "DriverFixture.h"

TEST_F(DriverTest, ATickHandsOverWhatArrivedExactly) {
  Collect();
  Open();
  api.Tick();
  EXPECT_TRUE(blocks.empty());
  const std::string bytes("O\0K\r\n\xfe", 6);
  api.Arrive(bytes);
  api.Tick();
  EXPECT_EQ(blocks, std::vector<std::string>{bytes});
  EXPECT_EQ(api.Names(),
            (std::vector<std::string>{"ClearCommError", "ReadFile", "ClearCommError", "ReadFile"}));
  EXPECT_EQ(api.CallsNamed("ReadFile").at(0).Args.at(1), 2048);
}

TEST_F(DriverTest, ATickReadsAtMostTheInputBufferSize) {
  Collect();
  Open();
  api.Arrive(2048, 'a');
  api.Arrive(952, 'b');
  api.Tick();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0], std::string(2048, 'a'));
  api.Tick();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1], std::string(952, 'b'));
}

TEST_F(DriverTest, WithoutAHandlerTheBytesAreConsumed) {
  Open();
  api.Arrive("dropped");
  api.Tick();
  EXPECT_TRUE(api.Input.empty());
  Collect();
  api.Tick();
  EXPECT_TRUE(blocks.empty());
}

TEST_F(DriverTest, OnlyTimerMessagesAreHandled) {
  Collect();
  Open();
  api.Arrive("x");
  api.Tick(comm::WM_TIMER + 1);
  EXPECT_TRUE(api.Calls.empty());
  EXPECT_TRUE(blocks.empty());
}

TEST_F(DriverTest, AFailedStatusQueryReadsNothing) {
  Collect();
  Open();
  api.Arrive("x");
  api.StatusFails = true;
  api.Tick();
  EXPECT_EQ(api.Count("ReadFile"), 0);
  EXPECT_TRUE(blocks.empty());
  EXPECT_EQ(api.Input.size(), 1u);
}

TEST_F(DriverTest, AFailedReadRaisesNothing) {
  Collect();
  Open();
  api.Arrive("x");
  api.ReadFails = true;
  api.Tick();
  EXPECT_TRUE(blocks.empty());
}

TEST_F(DriverTest, AHandlerMayPurgeOrCloseInsideTheEvent) {
  Open();
  drv->SetOnReceiveData([this](TComponent*, const std::uint8_t*, std::int32_t) {
    drv->PurgeBuffers(true, false);
    drv->ClosePort();
  });
  api.Arrive(3000, 'z');
  api.Tick();
  EXPECT_FALSE(drv->IsPortOpen());
  EXPECT_TRUE(api.Input.empty());
  api.Tick();  // the timer is gone; a stray tick is harmless
}

TEST_F(DriverTest, APollTickAllocatesNothing) {
  std::size_t delivered = 0;
  drv->SetOnReceiveData(
      [&](TComponent*, const std::uint8_t*, std::int32_t size) { delivered += size; });
  Open();
  api.Record = false;
  api.Arrive(2048, 'q');
  const std::size_t before = AllocationCount();
  comm::TMessage tick{comm::WM_TIMER, 1, 0};
  drv->PollTick(tick);
  drv->PollTick(tick);  // and one with nothing waiting
  EXPECT_EQ(AllocationCount() - before, 0u);
  EXPECT_EQ(delivered, 2048u);
}

// The platform layer finds the device gone or back inside a tick's status query; the driver
// tells it from that same tick, once per change.
TEST_F(DriverTest, ALostDeviceIsToldOnceInTheTickThatFoundItAndAgainWhenBack) {
  std::vector<bool> told;
  drv->SetOnDeviceLost([&](TComponent* sender, bool lost) {
    EXPECT_EQ(sender, drv.get());
    told.push_back(lost);
  });
  Open();
  struct Step {
    bool lostInTick;
    const char* note;  // what the layer says stands at the name meanwhile
    std::vector<bool> toldSoFar;
    const char* noteSeen;
  };
  const Step steps[] = {
      {false, "", {}, ""},                              // present: nothing to tell
      {true, "", {true}, ""},                           // found gone in this tick's status query
      {true, "", {true}, ""},                           // still gone: told once
      {true, "B", {true, true}, "B"},                   // another device came to the name
      {true, "B", {true, true}, "B"},                   //
      {true, "", {true, true, true}, ""},               // and went
      {false, "stale", {true, true, true, false}, ""},  // re-attached: no note asked for
      {false, "", {true, true, true, false}, ""},       //
      {true, "", {true, true, true, false, true}, ""},  // gone again
  };
  for (const Step& step : steps) {
    api.OnStatus = [&] {
      api.Lost = step.lostInTick;
      api.LostNote = step.note;
    };
    api.StatusFails = step.lostInTick;  // a gone device's status query fails
    api.Tick();
    EXPECT_EQ(told, step.toldSoFar);
    EXPECT_EQ(drv->LostDeviceNote(), step.noteSeen);
  }
  // Switched off and on while lost: the new open starts from a present device.
  drv->ClosePort();
  api.Lost = false;
  api.OnStatus = nullptr;
  api.StatusFails = false;
  told.clear();
  Open();
  api.Tick();
  EXPECT_TRUE(told.empty());
}

TEST_F(DriverTest, APortClosedInsideTheReceiveHandlerIsNotAskedAboutItsDevice) {
  drv->SetOnReceiveData([&](TComponent*, const std::uint8_t*, std::int32_t) { drv->ClosePort(); });
  int told = 0;
  drv->SetOnDeviceLost([&](TComponent*, bool) { ++told; });
  Open();
  api.Lost = true;
  api.Arrive("bye");
  api.Tick();
  EXPECT_FALSE(drv->IsPortOpen());
  EXPECT_EQ(told, 0);
}

// What the purge after a block throws away is counted with one status query, made only
// when a block came: an idle tick asks nothing more.
TEST_F(DriverTest, ThePurgeAfterABlockCountsWhatItDiscards) {
  struct Case {
    const char* what;
    std::uint32_t readLimit;  // bytes a read takes; the rest stays queued
    std::size_t arriving;
    bool statusFails;  // in the purge's query
    std::uint32_t counted;
  };
  const Case cases[] = {
      {"all read: nothing discarded", UINT32_MAX, 100, false, 0},
      {"a short read leaves the rest", 60, 100, false, 40},
      {"more than one read buffer", UINT32_MAX, 3000, false, 952},
      {"a failed query counts nothing but still purges", 60, 100, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> counts;
    drv->SetOnReceiveData([&](TComponent*, const std::uint8_t*, std::int32_t) {
      api.StatusFails = c.statusFails;
      counts.push_back(drv->PurgeInputCounted());
      api.StatusFails = false;
    });
    Open();
    api.ReadLimit = c.readLimit;
    api.Arrive(c.arriving, 'd');
    api.Tick();
    EXPECT_EQ(counts, std::vector<std::uint32_t>{c.counted});
    EXPECT_TRUE(api.Input.empty());
    EXPECT_EQ(api.Names(), (std::vector<std::string>{"ClearCommError", "ReadFile", "ClearCommError",
                                                     "PurgeComm"}));
    api.Calls.clear();
    api.Tick();  // idle: the tick's own query and read only
    EXPECT_EQ(api.Names(), (std::vector<std::string>{"ClearCommError", "ReadFile"}));
    EXPECT_EQ(counts.size(), 1u);
    drv->ClosePort();
    api.ReadLimit = UINT32_MAX;
  }
  api.Calls.clear();
  EXPECT_EQ(drv->PurgeInputCounted(), 0u);  // closed: nothing asked
  EXPECT_TRUE(api.Calls.empty());
}
