// The one definition of a control byte: a byte that has no printable character in
// Windows-1251, the C0 controls 0x00-0x1F, DEL (0x7F) and 0x98, which the code page leaves
// unassigned. Everything that shows a row takes it from here: the list draws each control
// byte as a framed mark holding its name (so that a line feed, a NUL and an ESC never look
// alike whatever fonts the desktop has), assistive technology reads the same name, and a
// copy holds the byte's own character (cp1251::ToUnicode), so that every byte can be told back
// from what the operator sees, hears or pastes.
#pragma once

#include <QString>

bool IsControlByte(unsigned char byte);

// The name a control byte's mark shows: its ASCII abbreviation ("NUL", "LF", "ESC", with
// "TAB" for 9 as operators know it), and for 0x98, which has none, its hex value "98".
// Empty for every other byte.
QString ControlByteName(unsigned char byte);
