// Timer windows on the Qt event loop deliver WM_TIMER with the caller's identifier. Time is
// only ever an upper bound here: a slow machine delivers fewer ticks, never more.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

#include "qt/QtTimerWindows.h"

namespace {

// Runs the event loop for ms milliseconds.
void Spin(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until done() or a generous deadline.
bool SpinUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return done();
}

class QtTimerWindowsTest : public testing::Test {
 protected:
  int argc_ = 0;
  QCoreApplication app_{argc_, nullptr};
  QtTimerWindows windows_;
  std::vector<comm::TMessage> got_;
  comm::WindowHandle window_ = windows_.Allocate([this](comm::TMessage& m) { got_.push_back(m); });
};

TEST_F(QtTimerWindowsTest, DeliverTicksWithTheCallersIdentifierUntilKilled) {
  ASSERT_TRUE(windows_.SetTimer(window_, 7, 10));
  ASSERT_TRUE(SpinUntil([&] { return got_.size() >= 5; }));
  EXPECT_EQ(got_.front().Msg, comm::WM_TIMER);
  EXPECT_EQ(got_.front().WParam, 7u);

  EXPECT_TRUE(windows_.KillTimer(window_, 7));
  EXPECT_FALSE(windows_.KillTimer(window_, 7));
  got_.clear();
  Spin(50);
  EXPECT_TRUE(got_.empty());
}

TEST_F(QtTimerWindowsTest, SettingTheSameIdentifierAgainReplacesTheTimer) {
  ASSERT_TRUE(windows_.SetTimer(window_, 1, 10));
  ASSERT_TRUE(windows_.SetTimer(window_, 1, 1000));
  Spin(200);  // a 1000 ms timer cannot have fired, and no 10 ms one is left
  EXPECT_TRUE(got_.empty());
}

TEST_F(QtTimerWindowsTest, PeriodZeroRunsAtTheShortestPeriodNotWheneverTheLoopIsIdle) {
  ASSERT_TRUE(windows_.SetTimer(window_, 1, 0));
  ASSERT_TRUE(SpinUntil([&] { return !got_.empty(); }));
  got_.clear();
  QElapsedTimer clock;
  clock.start();
  Spin(300);
  // An idle-loop timer gives thousands here; the shortest period gives about 30.
  const auto most = static_cast<std::size_t>(clock.elapsed() / QtTimerWindows::kShortestPeriodMs);
  EXPECT_LE(got_.size(), most + 2);
}

TEST_F(QtTimerWindowsTest, ADeallocatedWindowGetsNothingAndTakesNoTimer) {
  ASSERT_TRUE(windows_.SetTimer(window_, 1, 10));
  windows_.Deallocate(window_);
  Spin(50);
  EXPECT_TRUE(got_.empty());
  EXPECT_FALSE(windows_.SetTimer(window_, 1, 10));
  EXPECT_FALSE(windows_.KillTimer(window_, 1));
}

}  // namespace
