/*
 * Drives a save from the window's thread. Slice copies rows into text until it reaches kSliceBytes
 * or kSliceNanoseconds, posts the text to the SaveWriter on thread_, and queues Finish after the
 * last lines. QueueSlice posts another Slice only while fewer than kMostInFlight chunks are still
 * unwritten. Written lowers that count and queues again. Ended hides the dialog and emits done
 * only once.
 */
#include "lines/RowSaver.h"

#include <QFileInfo>
#include <QProgressDialog>

#include "lines/LineStore.h"
#include "lines/RawRows.h"
#include "lines/SaveWriter.h"

RowSaver::RowSaver(const LineStore& store, const QString& path, SaveOptions options,
                   QWidget* dialogParent)
    : store_(store), writer_(new SaveWriter(path, options)) {
  lines_ = total_ = store.LineCount();
  // Row 0 is the heading; row 1 is the newest line, and its arrival index starts the walk
  // downward.
  if (lines_ > 0) next_ = store.LineOfRow(1);
  writer_->moveToThread(&thread_);
  // The writer is deleted on its own thread once thread_ ends.
  connect(&thread_, &QThread::finished, writer_, &QObject::deleteLater);
  connect(writer_, &SaveWriter::written, this, &RowSaver::Written);
  connect(writer_, &SaveWriter::finished, this, &RowSaver::Ended);
  thread_.start();

  progress_ = new QProgressDialog(
      QStringLiteral("Saving %1 rows to %2…").arg(total_).arg(QFileInfo(path).fileName()),
      QStringLiteral("Cancel"), 0, 1000, dialogParent);
  progress_->setWindowTitle(QStringLiteral("Save all"));
  progress_->setWindowModality(Qt::WindowModal);
  progress_->setMinimumDuration(500);
  progress_->setAutoReset(false);
  progress_->setAutoClose(false);
  connect(progress_, &QProgressDialog::canceled, this, &RowSaver::Cancel);
  progress_->setValue(0);
  QueueSlice();
}

RowSaver::~RowSaver() {
  // Marks the save cancelled before the thread is stopped and waited for.
  writer_->Cancelled = true;
  thread_.quit();
  thread_.wait();
  delete progress_;
}

void RowSaver::Cancel() {
  if (finished_ || writer_->Cancelled) return;
  writer_->Cancelled = true;
  // What is queued is skipped; the file beside the name goes.
  QMetaObject::invokeMethod(writer_, &SaveWriter::Finish, Qt::QueuedConnection);
}

void RowSaver::QueueSlice() {
  if (sliceQueued_ || linesDone_ || writer_->Cancelled || inFlight_ >= kMostInFlight) return;
  sliceQueued_ = true;
  QMetaObject::invokeMethod(this, &RowSaver::Slice, Qt::QueuedConnection);
}

void RowSaver::Slice() {
  sliceQueued_ = false;
  if (linesDone_ || writer_->Cancelled) return;
  std::string text;
  text.reserve(kSliceBytes + 4096);
  if (!headingDone_) {
    store_.CopyRow(0, rowBytes_);
    raw_rows::Put(text, rowBytes_, 0, false);
    headingDone_ = true;
  }
  QElapsedTimer clock;
  clock.start();
  for (std::size_t n = 0; lines_ > 0 && text.size() < kSliceBytes; ++n) {
    // The clock is read only once every 256 lines.
    if (n % 256 == 255 && clock.nsecsElapsed() > kSliceNanoseconds) break;
    // A line let go for memory since the save began takes the older ones with it.
    if (!store_.HasLine(next_)) {
      lines_ = 0;
      break;
    }
    const std::size_t row = store_.RowOfLine(next_);
    store_.CopyRow(row, rowBytes_);
    raw_rows::Put(text, rowBytes_, store_.Stamp(row), true);
    --lines_;
    --next_;
  }
  if (lines_ == 0) {
    linesDone_ = true;
    // The note of lines let go is the last row, and it is written only when some lines were let
    // go.
    if (store_.LetGo() > 0) {
      store_.CopyRow(store_.RowCount() - 1, rowBytes_);
      raw_rows::Put(text, rowBytes_, 0, false);
    }
  }
  ++inFlight_;
  QByteArray chunk(text.data(), static_cast<qsizetype>(text.size()));
  QMetaObject::invokeMethod(
      writer_, [writer = writer_, chunk] { writer->Write(chunk); }, Qt::QueuedConnection);
  if (linesDone_) {
    QMetaObject::invokeMethod(writer_, &SaveWriter::Finish, Qt::QueuedConnection);
  }
  if (progress_ && total_ > 0) {
    // Progress runs from 0 to 1000: with total_ at 4000 and 1000 lines left, it shows 750.
    progress_->setValue(static_cast<int>((total_ - lines_) * 1000 / total_));
  }
  QueueSlice();
}

void RowSaver::Written() {
  if (inFlight_ > 0) --inFlight_;
  QueueSlice();
}

void RowSaver::Ended(bool saved, const QString& failure) {
  if (finished_) return;
  finished_ = true;
  if (progress_) progress_->hide();
  emit done(saved, failure);
}
