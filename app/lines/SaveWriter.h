// The part of saving rows that takes time: formatting them and writing the file. It lives
// on a thread of its own, takes the rows as copied out of the store (RawRows), and writes
// beside the chosen name, renaming onto it only when every byte is written and flushed
// (QSaveFile), so that a failure or a cancel leaves no half-written file there.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <string>

#include "lines/RowFileText.h"

class QSaveFile;

class SaveWriter : public QObject {
  Q_OBJECT

 public:
  SaveWriter(QString path, SaveOptions options);
  ~SaveWriter() override;  // an unfinished file is discarded

  // Set from any thread: what is queued is no longer written, and Finish discards.
  std::atomic<bool> Cancelled{false};

  // Called on the writer's thread (queued): the next rows of the file (RawRows), in order.
  void Write(const QByteArray& rows);
  // After the last piece: renames the file onto the chosen name, or discards it.
  void Finish();

 signals:
  void written();  // after every Write, whatever came of it
  void finished(bool saved, const QString& failure);

 private:
  bool Open();  // the file beside the chosen name, made at the first need
  void Fail(const QString& failure);

  QString path_;
  std::unique_ptr<QSaveFile> file_;
  QString failure_;
  RowFileText format_;
  std::string text_;  // a piece of the file, kept for the next
};
