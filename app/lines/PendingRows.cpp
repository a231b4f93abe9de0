/*
 * Add counts a row and either shows the rows in the same call, once a frame has passed, or arms
 * the single-shot timer. Show stops the timer, hands the flush the count and staleness, and
 * records when and whether the frame widens.
 */
#include "lines/PendingRows.h"

#include <chrono>
#include <utility>

PendingRows::PendingRows(Flush flush, Clock clock)
    : flush_(std::move(flush)), clock_(std::move(clock)), shownAt_(clock_() - kFrameMs) {
  latest_.setSingleShot(true);
  // No row followed: the rows have stopped pouring in.
  QObject::connect(&latest_, &QTimer::timeout, [this] { Show(false); });
}

PendingRows::Clock PendingRows::SteadyClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

void PendingRows::Add() {
  ++rows_;
  due_ = true;
  const std::int64_t since = clock_() - shownAt_;
  // A negative gap, from a clock gone back, also shows at once rather than waiting.
  if (since >= FrameMs() || since < 0) {
    // The timer runs exactly while a row has waited for its frame since the last showing.
    Show(latest_.isActive());
    return;
  }
  // With kFrameMs 80, a row 30 ms into a quiet frame waits 80 + 80 − 30 = 130 ms, kFrameMs past
  // the frame's end.
  if (!latest_.isActive()) latest_.start(static_cast<int>(FrameMs() + kFrameMs - since));
}

void PendingRows::Painted(bool everyRow) {
  if (!due_) return;
  if (everyRow) {
    rows_ = 0;
    stale_ = false;
  } else if (rows_ > 0) {
    stale_ = true;
  }
}

bool PendingRows::Drop() {
  stale_ = false;
  rows_ = 0;
  latest_.stop();
  return std::exchange(due_, false);
}

void PendingRows::Show(bool pouring) {
  latest_.stop();
  // After Drop or an earlier showing nothing is owed, so no flush runs.
  if (!std::exchange(due_, false)) return;
  pouring_ = pouring;
  const std::size_t rows = std::exchange(rows_, 0);
  const bool stale = std::exchange(stale_, false);
  shownAt_ = clock_();
  flush_(rows, stale);
}
