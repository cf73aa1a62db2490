/*
 * Runs decode_short_road_bytes over a table of texts, each paired with the bytes it must give or
 * with nullopt where it must be refused. One parameterized test compares the whole optional, so an
 * empty result and a refusal stay two different outcomes. What is accepted is padded base64 in the
 * standard alphabet, and only in its one exact spelling.
 */
#include "bridge/short_road_bytes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vornik::bridge {
namespace {

shell::Bytes bytes_of(const std::string& text) {
  return shell::Bytes(text.begin(), text.end());
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The text is a std::string because one row carries a NUL inside it.
struct BytesCase {
  const char* name;
  std::string text;
  std::optional<shell::Bytes> bytes;
};

// GoogleTest finds this by argument-dependent lookup; a failing row then prints its name instead
// of megabytes of text.
void PrintTo(const BytesCase& row, std::ostream* out) {
  *out << row.name;
}

class ShortRoadBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(ShortRoadBytes, DecodeThePageScriptsTextOnly) {
  const BytesCase& row = GetParam();
  EXPECT_EQ(decode_short_road_bytes(row.text), row.bytes);
}

// "Zg==" is the digits 25 and 32, bits 011001 100000: the first eight are 0x66, "f", and the four
// left over are zero. "Zh==" ends in 100001, so its leftover bits are 0001 and it is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShortRoadBytes,
    ::testing::Values(BytesCase{"empty_is_no_bytes", "", shell::Bytes{}},
                      BytesCase{"one_byte", "Zg==", bytes_of("f")},
                      BytesCase{"two_bytes", "Zm8=", bytes_of("fo")},
                      BytesCase{"three_bytes", "Zm9v", bytes_of("foo")},
                      BytesCase{"six_bytes", "Zm9vYmFy", bytes_of("foobar")},
                      BytesCase{"every_bit_set", "////", shell::Bytes{0xff, 0xff, 0xff}},
                      BytesCase{"plus_and_slash", "+/+/", shell::Bytes{0xfb, 0xff, 0xbf}},
                      BytesCase{"a_nul_byte", "AA==", shell::Bytes{0}},
                      BytesCase{"length_not_a_multiple_of_four", "Zm9", std::nullopt},
                      BytesCase{"padding_left_out", "Zg", std::nullopt},
                      BytesCase{"padding_only", "====", std::nullopt},
                      BytesCase{"three_padding", "Z===", std::nullopt},
                      BytesCase{"padding_in_the_middle", "Zg==Zm9v", std::nullopt},
                      BytesCase{"padding_before_a_digit", "Zm=v", std::nullopt},
                      BytesCase{"leftover_bits_after_one_byte", "Zh==", std::nullopt},
                      BytesCase{"leftover_bits_after_two_bytes", "Zm9=", std::nullopt},
                      BytesCase{"url_safe_alphabet", "-_-_", std::nullopt},
                      BytesCase{"a_space", "Zm9v Zm9v", std::nullopt},
                      BytesCase{"a_line_break", "Zm9v\nZm9v", std::nullopt},
                      BytesCase{"a_nul_in_the_text", std::string("Zm\0v", 4), std::nullopt},
                      BytesCase{"a_byte_above_ascii", "Zm9\xc3", std::nullopt},
                      BytesCase{"huge", std::string(4 << 20, 'A'), shell::Bytes(3 << 20, 0)},
                      BytesCase{"huge_with_one_fault_at_the_end",
                                std::string(4 << 20, 'A') + "AA*A", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vornik::bridge
