/*
 * Accepts text only when every character has a Windows-1251 byte; fixup drops the characters
 * without one.
 */
#include "text/Cp1251Validator.h"

#include "text/Cp1251.h"

QValidator::State Cp1251Validator::validate(QString& input, int&) const {
  return cp1251::CanEncode(input) ? Acceptable : Invalid;
}

void Cp1251Validator::fixup(QString& input) const {
  input.removeIf([](QChar ch) { return !cp1251::FromUnicode(ch).has_value(); });
}
