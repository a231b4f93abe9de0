/*
 * Formats rows into a QSaveFile opened at the first Write or Finish, and commits it in Finish. The
 * first failure is recorded, the file is cancelled and dropped, and Open never reopens it, so
 * later writes are skipped; finished reports success only when no failure was recorded.
 */
#include "lines/SaveWriter.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "lines/RawRows.h"

SaveWriter::SaveWriter(QString path, SaveOptions options)
    : path_(std::move(path)), format_(options) {}

SaveWriter::~SaveWriter() {
  if (file_) file_->cancelWriting();
}

void SaveWriter::Fail(const QString& failure) {
  // Only the first reason is kept, so a later cancel or commit failure does not hide the cause.
  if (failure_.isEmpty()) failure_ = failure;
  if (file_) file_->cancelWriting();
  file_.reset();
}

bool SaveWriter::Open() {
  if (!file_ && failure_.isEmpty()) {
    file_ = std::make_unique<QSaveFile>(path_);
    if (!file_->open(QIODevice::WriteOnly)) Fail(file_->errorString());
  }
  return file_ != nullptr;
}

void SaveWriter::Write(const QByteArray& rows) {
  if (!Cancelled && Open()) {
    text_.clear();
    std::string_view raw(rows.constData(), static_cast<std::size_t>(rows.size()));
    for (raw_rows::Row row; raw_rows::Take(raw, row);) {
      format_.Append(text_, row.Bytes, row.Stamp, row.IsLine);
    }
    // Cleared so that an errno left by an earlier call is not taken for this write's reason.
    errno = 0;
    const auto size = static_cast<qint64>(text_.size());
    if (file_->write(text_.data(), size) != size) {
      // Qt often says only "Unknown error" here; the system's reason (a full disk, a file
      // too large) is what the operator can act on.
      const int error = errno;
      Fail(error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file_->errorString());
    }
  }
  emit written();
}

void SaveWriter::Finish() {
  if (Cancelled) {
    Fail(QStringLiteral("Saving was cancelled."));
  } else if (failure_.isEmpty()) {
    if (Open() && !file_->commit()) Fail(file_->errorString());
  }
  file_.reset();
  emit finished(failure_.isEmpty(), failure_);
}
