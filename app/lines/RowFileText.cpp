#include "lines/RowFileText.h"

#include <QDateTime>

#include "lines/RowHex.h"
#include "lines/RowStamp.h"
#include "text/Cp1251.h"

RowFileText::RowFileText(SaveOptions options) : options_(options) {
  for (int byte = 0; byte < 256; ++byte) {
    // Every character of the code page lies in the Basic Multilingual Plane: at most 3 bytes.
    const QByteArray utf8 = QString(cp1251::ToUnicode(static_cast<unsigned char>(byte))).toUtf8();
    utf8Length_[byte] = static_cast<std::uint8_t>(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) utf8_[byte][i] = utf8[i];
  }
}

void RowFileText::AppendTime(std::string& out, std::int64_t ms) {
  const std::int64_t second = ms / 1000;
  if (second != second_) {
    second_ = second;
    secondText_ = QDateTime::fromMSecsSinceEpoch(second * 1000)
                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss."))
                      .toStdString();
  }
  out += secondText_;
  // For ms ending in 234 the digits written are 2, 3, 4, always three of them.
  const auto milli = static_cast<int>(ms % 1000);
  out.push_back(static_cast<char>('0' + milli / 100));
  out.push_back(static_cast<char>('0' + milli / 10 % 10));
  out.push_back(static_cast<char>('0' + milli % 10));
  out.push_back(' ');
}

void RowFileText::Append(std::string& out, std::string_view bytes, std::uint64_t stamp,
                         bool isLine) {
  if (isLine && options_.Times) {
    // A time of 0 means the stamp carries none, and no prefix is written.
    if (const RowStamp time = RowStamp::Unpack(stamp); time.Time != 0) AppendTime(out, time.Time);
  }
  if (isLine && options_.Hex) {
    AppendRowHex(out, bytes);
  } else {
    const std::size_t start = out.size();
    // Sized for the worst case of 3 bytes per byte, then cut back: a 5-byte ASCII row grows by 15
    // and ends 5 long.
    out.resize(start + 3 * bytes.size());
    char* at = out.data() + start;
    for (const char ch : bytes) {
      const auto byte = static_cast<unsigned char>(ch);
      for (std::uint8_t i = 0; i < utf8Length_[byte]; ++i) *at++ = utf8_[byte][i];
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
  }
  out.push_back('\n');
}
