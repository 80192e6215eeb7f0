// Text and number rules: the byte-exact behaviour every handler relies on.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "core/text.h"

namespace pelk {
namespace {

struct NumberCase {
  const char* text;
  double number;
  std::int32_t integer;
};

// Test names and failure messages show the case, not its bytes.
inline void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }

class TextToInteger : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TextToInteger, ReadsLeadingDecimalAndTruncatesToLow32Bits) {
  const NumberCase& c = GetParam();
  const double v = textToNumber(c.text);
  if (std::isinf(c.number)) {
    EXPECT_TRUE(std::isinf(v)) << c.text;
  } else {
    EXPECT_DOUBLE_EQ(v, c.number) << c.text;
  }
  EXPECT_EQ(numberToInteger(v), c.integer) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextToInteger,
    ::testing::Values(NumberCase{"1000", 1000, 1000}, NumberCase{"", 0, 0}, NumberCase{"0", 0, 0},
                      NumberCase{"abc", 0, 0}, NumberCase{"800.9", 800.9, 800}, NumberCase{"-5", -5, -5},
                      NumberCase{"1", 1, 1}, NumberCase{"-800.9", -800.9, -800},
                      NumberCase{"4294967296", 4294967296.0, 0}, NumberCase{"4294967297", 4294967297.0, 1},
                      NumberCase{"2147483648", 2147483648.0, std::numeric_limits<std::int32_t>::min()},
                      NumberCase{"99999999999999999999", 1e20, 0},
                      NumberCase{"1e400", std::numeric_limits<double>::infinity(), 0},
                      NumberCase{"-1e400", -std::numeric_limits<double>::infinity(), 0},
                      NumberCase{" 12abc", 12, 12}, NumberCase{"12e", 12, 12}, NumberCase{"1.5e3", 1500, 1500},
                      NumberCase{".5", 0.5, 0}, NumberCase{"+7", 7, 7}, NumberCase{"-", 0, 0}, NumberCase{".", 0, 0},
                      NumberCase{"0x10", 0, 0}, NumberCase{"inf", 0, 0}, NumberCase{"nan", 0, 0},
                      NumberCase{"-1", -1, -1}, NumberCase{"4294966378", 4294966378.0, -918}));

TEST(NumberToInteger, NanAndRangeEdges) {
  EXPECT_EQ(numberToInteger(std::nan("")), 0);
  // 2^63 lies outside the signed 64-bit range; the largest double below it does not.
  EXPECT_EQ(numberToInteger(9223372036854775808.0), 0);
  EXPECT_EQ(numberToInteger(-9223372036854775808.0), 0);  // low 32 bits of INT64_MIN are 0
  EXPECT_EQ(numberToInteger(-9223372036854777856.0), 0);
  EXPECT_EQ(numberToInteger(9223372036854774784.0), -1024);  // 0x7FFFFFFFFFFFFC00
  EXPECT_EQ(numberToInteger(4294967295.0), -1);
}

TEST(TextToNumber, LongDigitRunIsReadWhole) {
  const std::string digits(100000, '9');
  EXPECT_TRUE(std::isinf(textToNumber(digits)));
  EXPECT_EQ(numberToInteger(textToNumber(digits)), 0);
}

TEST(TextRules, PositionsCountBytesFromOne) {
  EXPECT_EQ(findText("918|a|b", "|", true), 4);
  EXPECT_EQ(findText("|x", "|", true), 1);
  EXPECT_EQ(findText("abc", "|", true), 0);
  EXPECT_EQ(findText("", "|", true), 0);
  EXPECT_EQ(findText("xABc", "ab", true), 2);
  EXPECT_EQ(findText("xABc", "ab", false), 0);
  EXPECT_EQ(leftText("918|a", 3), "918");
  EXPECT_EQ(leftText("918", 0), "");
  EXPECT_EQ(leftText("918", -1), "");
  EXPECT_EQ(leftText("918", 10), "918");
  EXPECT_EQ(middleText("A13", 2, 1), "1");
  EXPECT_EQ(middleText("A13", 4, 1), "");
  EXPECT_EQ(middleText("A13", 0, 1), "");
  EXPECT_EQ(numberToText(-918), "-918");
  EXPECT_EQ(numberToText(0), "0");
  EXPECT_EQ(blankText(3), "   ");
  EXPECT_EQ(blankText(-1), "");
}

TEST(TextRules, CharacterCodeReadsBytesUnsigned) {
  EXPECT_EQ(characterCode("A"), 65);
  EXPECT_EQ(characterCode("a"), 97);
  EXPECT_EQ(characterCode("\r"), 13);
  EXPECT_EQ(characterCode(""), 0);
  EXPECT_EQ(characterCode("\xB0"), 0xB0);
  EXPECT_EQ(characterCode("\xFF"), 255);
}

TEST(TextRules, LeftWholeCharactersNeverSplitsADoubleByteCharacter) {
  // "中" is D6 D0 in code page 936.
  EXPECT_EQ(leftWholeCharacters("ab\xD6\xD0", 3), "ab");
  EXPECT_EQ(leftWholeCharacters("ab\xD6\xD0", 4), "ab\xD6\xD0");
  EXPECT_EQ(leftWholeCharacters("a\xD6\xD0" "b", 2), "a");
  // A trail byte may be '|' or a letter; it still belongs to its lead byte.
  EXPECT_EQ(leftWholeCharacters("\x81|x", 1), "");
  EXPECT_EQ(leftWholeCharacters("\x81|x", 2), "\x81|");
  // A lone lead byte at the very end is kept as the single byte it is.
  EXPECT_EQ(leftWholeCharacters("ab\xD6", 3), "ab\xD6");
  EXPECT_EQ(leftWholeCharacters("", 5), "");
}

}  // namespace
}  // namespace pelk
