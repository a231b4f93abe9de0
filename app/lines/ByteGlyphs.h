// The glyph of every byte of a single-byte code page in one font, looked up once, so that a
// row is drawn from glyph indices and advances alone: no text shaping and no search for a
// fallback font while painting. A character the font lacks is taken from the font that Qt's
// own text falls back to for it, found here once; if no font on the machine has it, it shows
// as the font's box for a missing character, as in any other text.
#pragma once

#include <QChar>
#include <QFont>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ByteGlyphs {
 public:
  struct Glyph {
    quint32 Index = 0;
    qreal Advance = 0;      // as the font's metrics measure the character alone
    std::uint8_t Font = 0;  // which of Fonts()
    bool Drawn = false;     // false for bytes without a character and for zero-width ones
  };

  ByteGlyphs() = default;
  // `character` gives each byte's character, a null QChar for bytes drawn otherwise.
  ByteGlyphs(const QFont& font, const std::function<QChar(unsigned char)>& character);

  const Glyph& Of(unsigned char byte) const { return glyphs_[byte]; }
  // The list's font first, then the fallback fonts that some bytes need.
  const std::vector<QRawFont>& Fonts() const { return fonts_; }

 private:
  std::array<Glyph, 256> glyphs_{};
  std::vector<QRawFont> fonts_;
};
