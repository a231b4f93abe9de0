#include "lines/PendingRows.h"

#include <utility>

void PendingRows::Add() {
  if (rows_++ == 0)
    QMetaObject::invokeMethod(
        &context_, [this] { Run(); }, Qt::QueuedConnection);
}

bool PendingRows::Drop() {
  stale_ = false;
  return std::exchange(rows_, 0) > 0;
}

void PendingRows::Run() {
  const std::size_t rows = std::exchange(rows_, 0);
  const bool stale = std::exchange(stale_, false);
  if (rows > 0) flush_(rows, stale);
}
