// Saving every row of a list to a file while the window goes on: the rows are copied out
// on the window's thread in slices of a millisecond or so, each handed to a SaveWriter on
// a thread of its own that formats and writes them, and a progress dialog that can cancel
// shows how far it got. The file
// holds the rows as they stood when the save began, newest first: the heading, every line
// then kept, and the note of lines let go, counted as it stands at the end (lines let go
// meanwhile are missing from the file and counted in the note).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <cstdint>
#include <string>

#include "lines/RowFileText.h"

class LineStore;
class QProgressDialog;
class QWidget;
class SaveWriter;

class RowSaver : public QObject {
  Q_OBJECT

 public:
  // Starts at once; `dialogParent` carries the progress dialog.
  RowSaver(const LineStore& store, const QString& path, SaveOptions options, QWidget* dialogParent);
  ~RowSaver() override;  // a save not finished is discarded

  void Cancel();
  bool Finished() const { return finished_; }

  // A slice copies about this many bytes, or stops after this long.
  static constexpr std::size_t kSliceBytes = std::size_t{1} << 20;
  static constexpr qint64 kSliceNanoseconds = 4'000'000;
  // Slices handed to the writer and not yet written; no more are made meanwhile.
  static constexpr int kMostInFlight = 4;

 signals:
  void done(bool saved, const QString& failure);

 private:
  void QueueSlice();
  void Slice();
  void Written();
  void Ended(bool saved, const QString& failure);

  const LineStore& store_;
  QThread thread_;
  SaveWriter* writer_;  // lives on thread_, deleted when it ends
  QPointer<QProgressDialog> progress_;
  std::string rowBytes_;
  std::size_t next_ = 0;   // the next line to write, by arrival index; they go down to the oldest
  std::size_t lines_ = 0;  // lines still to write
  std::size_t total_ = 0;
  bool headingDone_ = false;
  bool linesDone_ = false;
  bool sliceQueued_ = false;
  bool finished_ = false;
  int inFlight_ = 0;
};
