/*
 * Builds the spoken form of a row and the offset of each byte's piece in it. RowText and
 * RowTextPieces must apply the same spacing, through SpaceBefore and SpaceAfter, or the offsets
 * and the text drift apart.
 */
#include "lines/RowText.h"

#include "lines/ControlBytes.h"
#include "text/Cp1251.h"

namespace {

bool IsControlAt(std::string_view bytes, std::size_t i) {
  return IsControlByte(static_cast<unsigned char>(bytes[i]));
}

// One space between a name and what stands on either side; two names share one.
bool SpaceBefore(std::string_view bytes, std::size_t i) {
  // There is no space before a name that follows another name, because that name's trailing space
  // already separates them.
  return i > 0 && !IsControlAt(bytes, i - 1);
}
bool SpaceAfter(std::string_view bytes, std::size_t i) { return i + 1 < bytes.size(); }

}  // namespace

QString RowText(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!IsControlByte(byte)) {
      text += cp1251::ToUnicode(byte);
      continue;
    }
    if (SpaceBefore(bytes, i)) text += u' ';
    text += ControlByteName(byte);
    if (SpaceAfter(bytes, i)) text += u' ';
  }
  return text;
}

std::vector<int> RowTextPieces(std::string_view bytes) {
  std::vector<int> starts;
  starts.reserve(bytes.size() + 1);
  int at = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    starts.push_back(at);
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!IsControlByte(byte)) {
      ++at;
      continue;
    }
    // A control byte counts its name plus its spaces: for CR LF, CR takes 3 ("CR ") and LF takes
    // 2, so the pieces start at 0 and 3 and the text ends at 5.
    at += static_cast<int>(ControlByteName(byte).size()) + (SpaceBefore(bytes, i) ? 1 : 0) +
          (SpaceAfter(bytes, i) ? 1 : 0);
  }
  starts.push_back(at);
  return starts;
}

QString RowClipboardText(std::string_view bytes) { return cp1251::Decode(bytes); }
