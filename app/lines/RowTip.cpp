/*
 * Composes a row's tooltip from its stamp and bytes: the time and the length come first. A request
 * then gets its send result. A reply instead gets its delay after the command that CommandBefore
 * finds in the request list, and its purge count. The first kTipHexBytes bytes in hex follow on a
 * second line.
 */
#include "lines/RowTip.h"

#include <QDateTime>
#include <QStringList>
#include <string>

#include "lines/LineStore.h"
#include "lines/RowHex.h"
#include "lines/RowStamp.h"
#include "lines/RowText.h"

namespace {

// A command is quoted whole up to this many characters.
constexpr qsizetype kQuotedCommand = 40;

QString Bytes(std::size_t count) {
  return count == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(count);
}

QString Count(std::uint32_t count) {
  // A count held at kMostCount by RowStamp::Pack may stand for more, so it is shown as "or more".
  return count >= RowStamp::kMostCount ? QStringLiteral("%1 or more").arg(count)
                                       : QString::number(count);
}

QString SendText(const RowStamp& stamp, std::size_t rowBytes) {
  // For a 4-byte command the total shown is 5.
  const std::size_t total = rowBytes + 1;  // the carriage return went with it
  switch (stamp.Sent) {
    case RowStamp::Send::kSent:
      return QStringLiteral("sent");
    case RowStamp::Send::kTimedOut:
      return QStringLiteral("output time-out: %1 of %2 bytes sent").arg(stamp.Count).arg(total);
    case RowStamp::Send::kDeviceGone:
      return stamp.Count == 0 ? QStringLiteral("not sent: the adapter is gone")
                              : QStringLiteral("%1 of %2 bytes sent, then the adapter was gone")
                                    .arg(stamp.Count)
                                    .arg(total);
    case RowStamp::Send::kNone:
      break;
  }
  return {};
}

QString AfterCommand(const LineStore& requests, std::int64_t time) {
  const std::size_t row = CommandBefore(requests, time);
  // Row 0 is the heading, so 0 means that no command was found.
  if (row == 0) return {};
  const std::int64_t sent = RowStamp::Unpack(requests.Stamp(row)).Time;
  QString command = RowText(requests.Row(row));
  // A command longer than 40 characters is cut to 40 and ends with an ellipsis.
  if (command.size() > kQuotedCommand) command = command.left(kQuotedCommand) + QChar(u'…');
  return QStringLiteral("%1 ms after \"%2\"").arg(time - sent).arg(command);
}

}  // namespace

QString RowTimeText(std::int64_t msSinceEpoch) {
  return QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString RowDateTimeText(std::int64_t msSinceEpoch) {
  return QDateTime::fromMSecsSinceEpoch(msSinceEpoch)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::size_t CommandBefore(const LineStore& requests, std::int64_t time) {
  // The first row (newest first) whose time is not after `time`.
  std::size_t low = 1;
  std::size_t high = requests.LineCount() + 1;
  // The binary search relies on times falling from row 1 downward, and a row with Time 0 counts as
  // later. For times 500, 300 and 100 in rows 1 to 3 and a time of 350: mid 2 (300) sets high to
  // 2, then mid 1 (500) sets low to 2, so row 2 is returned.
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const RowStamp stamp = RowStamp::Unpack(requests.Stamp(mid));
    if (stamp.Time != 0 && stamp.Time <= time) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low <= requests.LineCount() ? low : 0;
}

QString RowTip(const LineStore& store, std::size_t row, const LineStore* requests) {
  // Row 0 is the heading and rows past LineCount are the note of lines let go; neither gets a tip.
  if (row == 0 || row > store.LineCount()) return {};
  const std::string bytes = store.Row(row);
  const RowStamp stamp = RowStamp::Unpack(store.Stamp(row));
  QStringList facts;
  if (stamp.Time != 0) facts << RowTimeText(stamp.Time);
  facts << Bytes(bytes.size());
  if (stamp.Sent != RowStamp::Send::kNone) {
    facts << SendText(stamp, bytes.size());
  } else {
    if (requests != nullptr && stamp.Time != 0) {
      if (const QString after = AfterCommand(*requests, stamp.Time); !after.isEmpty()) {
        facts << after;
      }
    }
    if (stamp.Count > 0) {
      facts << QStringLiteral("%1 %2 discarded after it")
                   .arg(Count(stamp.Count),
                        stamp.Count == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
    }
  }
  QString tip = facts.join(QStringLiteral(" · "));
  if (!bytes.empty()) {
    tip += QChar(u'\n');
    tip += RowHex(std::string_view(bytes).substr(0, kTipHexBytes));
    // A row longer than 64 bytes gets " …" after its first 64 bytes in hex.
    if (bytes.size() > kTipHexBytes) tip += QStringLiteral(" …");
  }
  return tip;
}
