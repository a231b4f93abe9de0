// The rows inserted at the top of a line list since its pixels and scroll bars last caught
// up with them. Rows often come several to a poll tick; they are shown together, once the
// event loop runs, with one shift of the pixels and one paint.
//
// Invariant: while any rows are pending a flush is queued on the event loop, and the pixels
// below the heading show the rows as they stood before these came, except where a paint has
// drawn rows at their new places since (stale). The flush hands the list the count and the
// staleness once and starts again from none.
#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <utility>

class PendingRows {
 public:
  using Flush = std::function<void(std::size_t rows, bool stale)>;

  // `context` carries the queued flush: it must outlive this.
  PendingRows(QObject& context, Flush flush) : context_(context), flush_(std::move(flush)) {}

  // A row came at the top. The first since the last flush queues the next one.
  void Add();
  // A paint drew rows where they stand now, not where the pixels on screen have them.
  void Painted() {
    if (rows_ > 0) stale_ = true;
  }
  // Forgets the rows, for a caller that is about to paint every row anyway; the queued
  // flush then finds none. True when there were any.
  bool Drop();

 private:
  void Run();

  QObject& context_;
  Flush flush_;
  std::size_t rows_ = 0;
  bool stale_ = false;
};
