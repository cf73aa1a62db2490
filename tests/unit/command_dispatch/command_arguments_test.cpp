/*
 * Checks how a command takes a string out of its arguments and how it words a refusal.
 * take_string_argument gives either the exact string or an error naming the key, the command and
 * the reason. When the value has the wrong type, that reason contains the wording of
 * describe_json_value, which in turn shows fractional numbers in the form format_floating_point
 * gives them. The tables pin these texts character by character, so a change of wording in one
 * function shows in several tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/command_arguments.hpp"

namespace {

using nlohmann::json;

TEST(CommandArguments, NamesWhatWasFoundInsteadOfAString) {
  struct Case {
    const char* json_text;  // as the bridge would parse it
    const char* found;
  };
  // Whether a number is called an integer depends on its value, not on how it was written.
  // 18446744073709551615 still fits 64 unsigned bits and keeps its digits; one more is read as a
  // double, which is exactly 2 to the 64th. Likewise 9007199254740993.0 has no double of its own
  // and becomes 9007199254740992, and the digits shown are those of the double, not of the text.
  const Case cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"5", "integer `5`"},
      {"0", "integer `0`"},
      {"-0", "integer `0`"},
      {"-5", "integer `-5`"},
      {"9223372036854775807", "integer `9223372036854775807`"},
      {"-9223372036854775808", "integer `-9223372036854775808`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      // Pages send JavaScript numbers, all doubles: a whole one is an integer to the page,
      // written out in its exact digits however it was written and however large.
      {"1.0", "integer `1`"},
      {"100.0", "integer `100`"},
      {"-0.0", "integer `0`"},
      {"-7.0", "integer `-7`"},
      {"1e2", "integer `100`"},
      {"1e+21", "integer `1000000000000000000000`"},
      {"-1e21", "integer `-1000000000000000000000`"},
      {"9007199254740993.0", "integer `9007199254740992`"},
      {"18446744073709551616", "integer `18446744073709551616`"},
      {"18446744073709551617", "integer `18446744073709551616`"},
      {"18446744073709552000", "integer `18446744073709551616`"},
      {"100000000000000000000000", "integer `99999999999999991611392`"},
      {"1e100",
       "integer `1000000000000000015902891109759918046836080856394528138978132755774783877217038"
       "1060813469985856815104`"},
      {"1E+100",
       "integer `1000000000000000015902891109759918046836080856394528138978132755774783877217038"
       "1060813469985856815104`"},
      {"1.7976931348623157e308",
       "integer `1797693134862315708145274237317043567980705675258449965989174768031572607800285"
       "3876058955863276687817154045895351438246423432132688946418276846754670353751698604991057"
       "6551282076245490090389328944075868508455133942304583236903222948165808559332123348274797"
       "826204144723168738177180919299881250404026184124858368`"},
      // Only numbers with a fraction are floating point.
      {"1.5", "floating point `1.5`"},
      {"-1.5", "floating point `-1.5`"},
      {"0.1", "floating point `0.1`"},
      {"2.5e-3", "floating point `0.0025`"},
      {"1e-7", "floating point `1e-7`"},
      {"-1.25e-300", "floating point `-1.25e-300`"},
      {"123456.789", "floating point `123456.789`"},
      {"0.30000000000000004", "floating point `0.30000000000000004`"},
      {"2251799813685247.5", "floating point `2251799813685247.5`"},
      {"5e-324", "floating point `5e-324`"},
      {"[]", "sequence"},
      {"[\"https://example.com/\"]", "sequence"},
      {"{}", "map"},
      {"{\"url\":\"https://example.com/\"}", "map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json_text);
    EXPECT_EQ(vornik::describe_json_value(json::parse(c.json_text)), c.found);
  }
}

TEST(CommandArguments, FloatingPointTextReadsBackAsTheSameValue) {
  // These cover the extremes of double, values that need many digits such as 1.0 / 3.0, and whole
  // numbers such as 1e15, which this function must still write as floating point.
  const double values[] = {1.5,
                           0.1,
                           1.0 / 3.0,
                           2.0 / 3.0 * 1e-200,
                           6.02214076e23,
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           4503599627370497.0,
                           1e15,
                           1e16,
                           -123.456};
  for (double value : values) {
    const std::string text = vornik::format_floating_point(value);
    SCOPED_TRACE(text);
    // The comparison is exact, so the text must carry enough digits to give back the very same
    // double, not just a close one.
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value);
    // Exponents are written without a plus sign, as in e23 rather than e+23.
    EXPECT_EQ(text.find('+'), std::string::npos);
    // A point or an exponent has to be there, or a whole value such as 1e15 would read like an
    // integer.
    EXPECT_NE(text.find_first_of(".e"), std::string::npos);
  }
  // Not reachable from page JSON, but a value built in code must not break the text.
  EXPECT_EQ(vornik::format_floating_point(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(vornik::format_floating_point(-std::numeric_limits<double>::infinity()), "-inf");
  // rfind with position 0 only asks whether the text starts this way; how the NaN itself is
  // spelled is left open.
  EXPECT_EQ(vornik::describe_json_value(json(std::nan(""))).rfind("floating point `", 0), 0u);
}

TEST(CommandArguments, WholeNumbersAreIntegersWhateverTheirStoredType) {
  // The same number is stored as a signed integer, an unsigned one and a double in turn, and the
  // description must not tell them apart.
  EXPECT_EQ(vornik::describe_json_value(json(5)), "integer `5`");
  EXPECT_EQ(vornik::describe_json_value(json(std::uint64_t{5})), "integer `5`");
  EXPECT_EQ(vornik::describe_json_value(json(std::int64_t{-7})), "integer `-7`");
  EXPECT_EQ(vornik::describe_json_value(json(5.0)), "integer `5`");
  EXPECT_EQ(vornik::describe_json_value(json(std::ldexp(1.0, 64))),
            "integer `18446744073709551616`");
  // The first 18 characters are the 9 up to the opening backquote and the first 9 of the number's
  // 308 digits, enough to show it is written out without an exponent.
  EXPECT_EQ(vornik::describe_json_value(json(std::ldexp(1.0, 1023))).substr(0, 18),
            "integer `898846567");
  EXPECT_EQ(vornik::describe_json_value(json(0.5)), "floating point `0.5`");
}

TEST(CommandArguments, CopiesTheStringMemberExactly) {
  struct Case {
    json arguments;
    std::string expected;
  };
  // The value comes back byte for byte: empty, padded, non-ASCII, or with a NUL inside, for which
  // the length 10 is given so the literal is not cut at the NUL. Keys are matched with their case,
  // so URL does not stand in for url.
  const Case cases[] = {
      {{{"url", "https://example.com/"}}, "https://example.com/"},
      {{{"url", ""}}, ""},
      {{{"url", " padded\t"}}, " padded\t"},
      {{{"url", "\xE4\xBD\xA0\xE5\xA5\xBD"}}, "\xE4\xBD\xA0\xE5\xA5\xBD"},
      {{{"url", std::string("nul\0inside", 10)}}, std::string("nul\0inside", 10)},
      {{{"url", "first"}, {"URL", "other"}, {"extra", 5}}, "first"},
  };
  // A fatal assertion returns only from the function it is in. Inside this lambda it ends one case
  // before the failed result is dereferenced, and the loop goes on with the next.
  const auto check = [](const Case& c) {
    auto taken = vornik::take_string_argument(c.arguments, "open_external", "url");
    ASSERT_TRUE(taken.ok()) << taken.error();
    EXPECT_EQ(*taken, c.expected);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.dump());
    check(c);
  }
}

TEST(CommandArguments, RejectionNamesKeyCommandAndReason) {
  // A bytes payload has no keys to look in, so it gets a reason of its own instead of being
  // reported as a missing key.
  EXPECT_EQ(
      vornik::take_string_argument(vornik::shell::Bytes{0x41}, "save_download", "data").error(),
      "invalid args `data` for command `save_download`: command save_download expected a "
      "value for key data but the IPC call used a bytes payload");
  EXPECT_EQ(vornik::take_string_argument(json::object(), "save_download", "data").error(),
            "invalid args `data` for command `save_download`: command save_download missing "
            "required key data");
  // The key is present here, so the reason speaks of the type found, in the same words
  // describe_json_value uses.
  EXPECT_EQ(vornik::take_string_argument(json{{"data", 1.5}}, "save_download", "data").error(),
            "invalid args `data` for command `save_download`: invalid type: floating point "
            "`1.5`, expected a string");
}

}  // namespace
