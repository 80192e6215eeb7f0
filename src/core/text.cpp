// Text and number rules of the runtime, kept free of any platform call.
#include "core/text.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace pelk {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Length of the digit run starting at `i`.
std::size_t digitsAt(std::string_view s, std::size_t i) {
  std::size_t n = 0;
  while (i + n < s.size() && isDigit(s[i + n])) ++n;
  return n;
}

}  // namespace

double textToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  const std::size_t begin = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t whole = digitsAt(text, i);
  i += whole;
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    fraction = digitsAt(text, i + 1);
    if (whole > 0 || fraction > 0) i += 1 + fraction;
  }
  if (whole == 0 && fraction == 0) return 0.0;
  // An exponent counts only when digits follow it: "12e" is 12.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t exponent = digitsAt(text, j);
    if (exponent > 0) i = j + exponent;
  }
  // The run is now plain decimal, so strtod cannot see hex, inf or nan, and
  // the program never changes the C locale's decimal point.
  const std::string number(text.substr(begin, i - begin));
  return std::strtod(number.c_str(), nullptr);
}

std::int32_t numberToInteger(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  // [-2^63, 2^63) is exactly representable at both ends as doubles.
  if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return 0;
  const auto wide = static_cast<std::int64_t>(t);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

std::string numberToText(std::int64_t value) { return std::to_string(value); }

std::string blankText(int count) { return count > 0 ? std::string(static_cast<std::size_t>(count), ' ') : std::string(); }

int findText(std::string_view text, std::string_view sought, bool caseInsensitive) {
  if (sought.empty() || sought.size() > text.size()) return 0;
  for (std::size_t i = 0; i + sought.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < sought.size() &&
           (caseInsensitive ? foldAscii(text[i + k]) == foldAscii(sought[k]) : text[i + k] == sought[k]))
      ++k;
    if (k == sought.size()) return static_cast<int>(i + 1);
  }
  return 0;
}

std::string leftText(std::string_view text, int count) {
  if (count <= 0) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string middleText(std::string_view text, int start, int count) {
  if (start < 1 || count <= 0 || static_cast<std::size_t>(start) > text.size()) return {};
  return std::string(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::int32_t characterCode(std::string_view text) {
  return text.empty() ? 0 : static_cast<std::int32_t>(static_cast<unsigned char>(text[0]));
}

}  // namespace pelk

namespace pelk {

std::string leftWholeCharacters(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    const auto byte = static_cast<unsigned char>(text[end]);
    const std::size_t width = (byte >= 0x81 && byte <= 0xFE && end + 1 < text.size()) ? 2 : 1;
    if (end + width > limit) break;
    end += width;
  }
  return std::string(text.substr(0, end));
}

}  // namespace pelk
