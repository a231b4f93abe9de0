// The one definition of a control byte: a byte that has no printable character in
// Windows-1251, the C0 controls 0x00-0x1F, DEL (0x7F) and 0x98, which the code page leaves
// unassigned. Everything that shows a row takes it from here: the list draws each control
// byte as a framed mark holding its name (so that a line feed, a NUL and an ESC never look
// alike whatever fonts the desktop has), assistive technology reads its picture, and a copy
// holds the byte's own character (cp1251::ToUnicode), so that every byte can be told back
// from what the operator sees, hears or pastes.
#pragma once

#include <QChar>
#include <QString>

bool IsControlByte(unsigned char byte);

// The name a control byte's mark shows: its ASCII abbreviation ("NUL", "LF", "ESC", with
// "TAB" for 9 as operators know it), and for 0x98, which has none, its hex value "98".
// Empty for every other byte.
QString ControlByteName(unsigned char byte);

// The character that stands for a control byte where a screen reader reads the row: the
// Unicode control picture of a C0 control or DEL (U+2400 to U+2421), which a screen reader
// names ("symbol for line feed") and which never breaks a line; for 0x98, which has no
// picture, its own character U+0098. Distinct for every control byte and never a
// character of a printable byte. A null QChar for every other byte.
QChar ControlBytePicture(unsigned char byte);
