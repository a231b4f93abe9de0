// A row's bytes in hexadecimal: two upper-case digits per byte, one space between bytes.
// The tooltip, "Copy as hex", the hexadecimal view's accessible text and a saved file all
// take it from here.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

// The two digits of each byte, space-separated ("4F 4B 0A").
QString RowHex(std::string_view bytes);
// The same, appended to UTF-8 (plain ASCII) text.
void AppendRowHex(std::string& out, std::string_view bytes);
// Characters RowHex gives for a row of this many bytes.
inline std::size_t RowHexLength(std::size_t bytes) { return bytes == 0 ? 0 : 3 * bytes - 1; }
