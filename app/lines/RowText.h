// A row's text, one character per byte, in the two forms the list hands out. Both let every
// byte be told back: no byte becomes U+FFFD, and no two bytes share a character.
#pragma once

#include <QString>
#include <string_view>

// As assistive technology reads it: printable bytes as their Windows-1251 characters,
// control bytes as their pictures (ControlBytePicture), so that a row never breaks across
// lines. The list itself draws control bytes as marks (RowPainter).
QString RowText(std::string_view bytes);

// As copying puts it on the clipboard: every byte as its Windows-1251 character, control
// bytes as the characters they are (a line feed stays a line feed, 0x98 is U+0098), so
// that the text encodes back to the same bytes.
QString RowClipboardText(std::string_view bytes);
