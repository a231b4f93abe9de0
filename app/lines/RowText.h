// A row's text as assistive technology reads it: one character per byte through the code
// page, with control bytes as their Unicode control pictures (U+2400 to U+2421), which a
// screen reader names ("symbol for line feed"), so that a row never breaks across lines.
// The list itself draws control bytes as marks of its own (RowPainter).
#pragma once

#include <QString>
#include <string_view>

QString RowText(std::string_view bytes);
