/*
 * Checks the UTF-8 helpers from the single unit up to whole strings. The first test reads one unit
 * at the start of a byte string and fixes its code point, length and validity at the edges of each
 * encoded length. The second runs whole strings through replacement and validation, which have to
 * agree with each other. The last encodes code points and reads them back, tying the writer to the
 * reader.
 */
#include "util/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vornik {
namespace {

constexpr std::string_view kFffd = kReplacementCharacterUtf8;

TEST(Utf8, ReadsOneUnit) {
  struct Case {
    const char* name;
    std::string_view bytes;
    Utf8Unit expected;
  };
  // The rows sit on both sides of each limit. For ill-formed input the length is the number of
  // bytes to step over. In F0 9F C3 A9 it is 2, as C3 cannot continue the sequence and must be
  // read next as a lead. In ED A0 80 it is 1, since A0 after ED would begin a surrogate.
  const Case cases[] = {
      {"ascii", "a", {U'a', 1, true}},
      {"nul", std::string_view("\0", 1), {0, 1, true}},
      {"last one-byte", "\x7F", {0x7F, 1, true}},
      {"first two-byte", "\xC2\x80", {0x80, 2, true}},
      {"last two-byte", "\xDF\xBF", {0x7FF, 2, true}},
      {"first three-byte", "\xE0\xA0\x80", {0x800, 3, true}},
      {"before the surrogates", "\xED\x9F\xBF", {0xD7FF, 3, true}},
      {"after the surrogates", "\xEE\x80\x80", {0xE000, 3, true}},
      {"last three-byte", "\xEF\xBF\xBF", {0xFFFF, 3, true}},
      {"first four-byte", "\xF0\x90\x80\x80", {0x10000, 4, true}},
      {"last scalar value", "\xF4\x8F\xBF\xBF", {0x10FFFF, 4, true}},
      {"only the first character", "\xC3\xA9z", {0xE9, 2, true}},
      // Ill-formed: the longest start of a well-formed sequence, else one byte.
      {"lone continuation", "\x80", {0, 1, false}},
      {"overlong two-byte lead", "\xC0\x80", {0, 1, false}},
      {"overlong two-byte lead C1", "\xC1\xBF", {0, 1, false}},
      {"overlong three-byte", "\xE0\x80\x80", {0, 1, false}},
      {"overlong four-byte", "\xF0\x80\x80\x80", {0, 1, false}},
      {"surrogate", "\xED\xA0\x80", {0, 1, false}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {0, 1, false}},
      {"lead F5", "\xF5\x80\x80\x80", {0, 1, false}},
      {"lead FF", "\xFF", {0, 1, false}},
      {"two-byte cut short", "\xC3", {0, 1, false}},
      {"three-byte cut short", "\xE2\x82", {0, 2, false}},
      {"four-byte cut short", "\xF0\x9F\x98", {0, 3, false}},
      {"three-byte broken by ascii", "\xE2\x82z", {0, 2, false}},
      {"four-byte broken by a lead", "\xF0\x9F\xC3\xA9", {0, 2, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Unit unit = read_utf8_unit(c.bytes, 0);
    EXPECT_EQ(unit.well_formed, c.expected.well_formed);
    EXPECT_EQ(unit.length, c.expected.length);
    // The code point of an ill-formed unit is left unchecked; the 0 in those rows only fills the
    // field.
    if (c.expected.well_formed) {
      EXPECT_EQ(unit.code_point, c.expected.code_point);
    }
  }
}

TEST(Utf8, ReplacesEachMaximalSubpart) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::string expected;
  };
  // A std::string copy, because a string_view cannot be joined with "+" in the rows below.
  const std::string f(kFffd);
  const Case cases[] = {
      {"empty", "", ""},
      {"well-formed stays", "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      // The example of the Unicode Standard, chapter 3, "U+FFFD Substitution of Maximal
      // Subparts": 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
      {"unicode example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" + f + f + f + "b" + f + "c" + f + f + "d"},
      {"cut short at the end", "ab\xE2\x82", "ab" + f},
      {"each bad byte its own", "\xC0\xAF", f + f},
      {"surrogate pair bytes", "\xED\xA0\x80\xED\xB0\x80", f + f + f + f + f + f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_utf8_lossy(c.bytes), c.expected);
    // Replacement leaves well-formed text as it is and changes anything else, so a row is valid
    // exactly when its expected output equals its input.
    EXPECT_EQ(is_valid_utf8(c.bytes), c.expected == c.bytes);
  }
}

TEST(Utf8, EncodesEveryLengthAndReadsItBack) {
  // The first and last code points of each encoded length, and D7FF and E000, the neighbours of
  // the surrogates, which have no valid encoding.
  const char32_t values[] = {0x0,    0x41,   0x7F,   0x80,    0x7FF,   0x800,   0xD7FF,
                             0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
  const auto check = [&](char32_t value) {
    std::string out;
    append_utf8(out, value);
    const std::size_t expected_length = value < 0x80      ? 1
                                        : value < 0x800   ? 2
                                        : value < 0x10000 ? 3
                                                          : 4;
    // A failed ASSERT returns from the lambda only, so the remaining values are still checked.
    ASSERT_EQ(out.size(), expected_length);
    const Utf8Unit unit = read_utf8_unit(out, 0);
    EXPECT_TRUE(unit.well_formed);
    EXPECT_EQ(unit.length, expected_length);
    EXPECT_EQ(unit.code_point, value);
  };
  for (char32_t value : values) {
    // The cast makes the trace show a number instead of a character.
    SCOPED_TRACE(static_cast<unsigned>(value));
    check(value);
  }
}

}  // namespace
}  // namespace vornik
