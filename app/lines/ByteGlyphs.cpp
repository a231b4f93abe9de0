#include "lines/ByteGlyphs.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The glyph Qt's text draws for a character the first font lacks, with the font it comes
// from; nothing when no font has it.
std::optional<std::pair<QRawFont, quint32>> FallbackGlyph(const QFont& font, QChar character) {
  QTextLayout layout(QString(character), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    if (!run.glyphIndexes().isEmpty() && run.glyphIndexes().front() != 0) {
      return std::pair(run.rawFont(), run.glyphIndexes().front());
    }
  }
  return std::nullopt;
}

}  // namespace

ByteGlyphs::ByteGlyphs(const QFont& font, const std::function<QChar(unsigned char)>& character) {
  fonts_.push_back(QRawFont::fromFont(font));
  const QFontMetricsF metrics(font);
  for (int byte = 0; byte < 256; ++byte) {
    const QChar ch = character(static_cast<unsigned char>(byte));
    if (ch.isNull()) continue;
    Glyph& glyph = glyphs_[static_cast<std::size_t>(byte)];
    glyph.Advance = metrics.horizontalAdvance(QString(ch));
    // A character that takes no room in text (the soft hyphen, shown only where a line
    // breaks) is not drawn, as the text it stands in would not draw it.
    glyph.Drawn = glyph.Advance > 0;
    int count = 1;
    fonts_.front().glyphIndexesForChars(&ch, 1, &glyph.Index, &count);
    if (glyph.Index != 0 || !glyph.Drawn) continue;
    if (const auto fallback = FallbackGlyph(font, ch)) {
      auto found = std::find(fonts_.begin(), fonts_.end(), fallback->first);
      if (found == fonts_.end()) found = fonts_.insert(fonts_.end(), fallback->first);
      glyph.Font = static_cast<std::uint8_t>(found - fonts_.begin());
      glyph.Index = fallback->second;
    }
  }
}
