// A row's text in the two forms the list hands out.
#pragma once

#include <QString>
#include <string_view>
#include <vector>

// As assistive technology reads it: printable bytes as their Windows-1251 characters, and
// each control byte by the name on its mark (ControlByteName), set off by a space from
// what stands beside it, so that a synthesiser says it as a word of its own: the reply
// "$01M" LF reads "$01M LF", CR LF reads "CR LF". A row never breaks across lines.
QString RowText(std::string_view bytes);

// Where each byte's piece of RowText begins, and the text's length last (bytes.size() + 1
// entries). A control byte's piece is its name with the spaces that set it off, so reading
// the text a piece at a time says every byte once, a control byte by its name.
std::vector<int> RowTextPieces(std::string_view bytes);

// As copying puts it on the clipboard: every byte as its Windows-1251 character, control
// bytes as the characters they are (a line feed stays a line feed, 0x98 is U+0098), so
// that the text encodes back to the same bytes.
QString RowClipboardText(std::string_view bytes);
