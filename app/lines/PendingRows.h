// The rows inserted at the top of a line list since its pixels and scroll bars last caught
// up with them, and when they are shown: at once for the first row after a quiet frame
// (kFrameMs), so that a reply to a command shows without delay; while rows pour in, at most
// once a frame, when the first row comes after the frame is up, together with those that
// came within it. Each frame shown costs the window and the X server far more than a row
// does. Once a frame has shown rows that waited for it, the rows are pouring in and the
// frames widen to kPouringFrameMs until a row again comes after a frame with none waiting:
// a stream of a block every 50 ms poll tick is drawn every other tick at first, then every
// third, while a module that answers ten times a second has each answer shown as it comes.
// A row that no other follows is shown by a timer at the latest kFrameMs after its frame is
// up: a stream's ticks keep ahead of it, so the timer adds no wake-up of its own while they
// come.
//
// Invariant: while rows are due the timer runs, and the pixels below the heading show the
// rows as they stood before the pending ones came, except where a paint has drawn rows at
// their new places since (stale). A paint of every row below the heading shows them all:
// from then on only the rows that come after it are pending. The flush hands the list the
// count and the staleness once, even when no row is left to shift (its scroll bars still
// catch up), and starts again.
#pragma once

#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>

class PendingRows {
 public:
  using Flush = std::function<void(std::size_t rows, bool stale)>;
  // Milliseconds from any fixed start; tests pass a clock of their own.
  using Clock = std::function<std::int64_t()>;
  static constexpr std::int64_t kFrameMs = 80;
  // More than two 50 ms ticks, less than three, with room for a coarse timer's 5 %.
  static constexpr std::int64_t kPouringFrameMs = 130;
  // The longest a row waits for the timer after the last showing.
  static constexpr std::int64_t kLatestMs = kPouringFrameMs + kFrameMs;

  explicit PendingRows(Flush flush, Clock clock = SteadyClock());

  // A row came at the top: shown now, in this call, when the frame is up.
  void Add();
  // A paint drew rows where they stand now, not where the pixels on screen have them:
  // some of them, or every row below the heading.
  void Painted(bool everyRow);
  // Forgets the rows, for a caller that is about to paint every row anyway. True when there
  // were any.
  bool Drop();
  // Rows have come that the screen or the scroll bars do not show yet.
  bool Any() const { return due_; }
  // The frame now in force: kPouringFrameMs while rows pour in, kFrameMs otherwise.
  std::int64_t FrameMs() const { return pouring_ ? kPouringFrameMs : kFrameMs; }

  static Clock SteadyClock();

 private:
  void Show(bool pouring);

  Flush flush_;
  Clock clock_;
  QTimer latest_;
  bool due_ = false;      // a flush is owed
  std::size_t rows_ = 0;  // to shift: those that came since the last flush or whole paint
  bool stale_ = false;
  bool pouring_ = false;  // the last showing held rows that had waited
  std::int64_t shownAt_;  // when the rows were last shown
};
