// The runtime's text and number rules, byte-exact: texts are code page 936
// byte strings, positions count bytes from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelk {

// The decimal number at the start of `text` (after leading blanks): an
// optional sign, digits, an optional fraction and an optional exponent.
// Anything after it is ignored; a text without such a number gives 0.
// Hexadecimal, "inf" and "nan" are not numbers here.
double textToNumber(std::string_view text);

// Truncation toward zero to a signed 64-bit integer, whose low 32 bits are the
// result; NaN and values outside the 64-bit range give 0.
std::int32_t numberToInteger(double value);

std::string numberToText(std::int64_t value);
std::string blankText(int count);

// Position (from 1) of the first match, or 0 when there is none. Case is
// folded for ASCII letters only when asked; bytes are compared one by one.
int findText(std::string_view text, std::string_view sought, bool caseInsensitive);

std::string leftText(std::string_view text, int count);
std::string middleText(std::string_view text, int start, int count);

// Code of the first byte, 0 for an empty text. Bytes 0x80 to 0xFF give 128 to
// 255: the byte read as unsigned, so a lead or trail byte of a double-byte
// character is posted as the positive value a virtual-key code can hold.
std::int32_t characterCode(std::string_view text);

}  // namespace pelk

namespace pelk {

// At most `limit` bytes of a code page 936 text, never ending inside a
// double-byte character (a lead byte 0x81 to 0xFE takes the byte after it).
std::string leftWholeCharacters(std::string_view text, std::size_t limit);

}  // namespace pelk
