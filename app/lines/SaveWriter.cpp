#include "lines/SaveWriter.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>

SaveWriter::SaveWriter(QString path) : path_(std::move(path)) {}

SaveWriter::~SaveWriter() {
  if (file_) file_->cancelWriting();
}

void SaveWriter::Fail(const QString& failure) {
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

void SaveWriter::Write(const QByteArray& chunk) {
  if (!Cancelled && Open()) {
    errno = 0;
    if (file_->write(chunk) != chunk.size()) {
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
