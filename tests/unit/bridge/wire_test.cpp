// The bridge's wire without a transport: bounded JSON, parts put at their places, answers.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bridge/answers.hpp"
#include "bridge/arguments.hpp"
#include "bridge/bounded_json.hpp"

namespace vornik::bridge {
namespace {

using nlohmann::json;

// nested(2) gives "[[]]" and nested(2, "1") gives "[[1]]", so depth is the number of arrays open
// at once, and nested(kMaxNesting) lands exactly on the bound.
std::string nested(std::size_t depth, const std::string& inside = "") {
  std::string text(depth, '[');
  text += inside;
  text.append(depth, ']');
  return text;
}

// Appended piece by piece: g++ 12 warns falsely on chains of + with literals.
std::string joined(std::initializer_list<std::string> texts) {
  std::string text;
  for (const auto& t : texts) {
    text += t;
  }
  return text;
}

// Only whether a value comes back is compared, so a text refused for its depth and one that is not
// JSON look alike here.
TEST(BoundedJson, NestingUpToTheBoundIsRead) {
  struct Case {
    const char* name;
    std::string text;
    bool read;
  };
  // The two string rows put 1000 brackets inside a JSON string. A depth counter that ignored
  // quotes, or took the escaped quote for the end of the string, would count them and refuse the
  // text. They tell this apart only while kMaxNesting is at most 1000.
  const Case cases[] = {
      {"flat", R"({"url":"x"})", true},
      {"at the bound", nested(kMaxNesting), true},
      {"one beyond", nested(kMaxNesting + 1), false},
      {"the crash case", nested(30000), false},
      {"brackets in strings do not count", joined({"[\"", std::string(1000, '['), "\"]"}), true},
      {"an escaped quote does not end the string",
       joined({"[\"\\\"", std::string(1000, '['), "\"]"}), true},
      {"not JSON", "[1,", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_bounded_json(c.text).has_value(), c.read) << c.name;
  }
  std::string deep_objects;
  // The loop includes kMaxNesting itself, so it opens kMaxNesting + 1 objects, one beyond the
  // bound, and shows that braces count as brackets do.
  for (std::size_t i = 0; i <= kMaxNesting; ++i) {
    deep_objects += "{\"a\":";
  }
  // As many braces close as were opened, so the text is valid JSON and depth is the only ground
  // for refusing it.
  deep_objects += "1" + std::string(kMaxNesting + 1, '}');
  EXPECT_FALSE(nesting_within_bound(deep_objects));
}

// The library's own reading and destruction of very deep values must not recurse: the bound
// keeps such values from the bridge, but the fuzzers and any other reader meet them.
TEST(BoundedJson, TheLibraryReadsAndDropsDeepValuesWithoutRecursion) {
  // With false as the third argument a failed parse gives a discarded value instead of throwing.
  // The value is destroyed when the test body ends, so the destructor is tried at this depth too;
  // recursion there would use up the stack and end the whole test program.
  auto value = json::parse(nested(200000), nullptr, false);
  ASSERT_FALSE(value.is_discarded());
  EXPECT_TRUE(value.is_array());
}

// args and places are JSON texts. places holds one path for each part, in the same order: a string
// step goes into an object, a number into an array, and the empty path is the root.
struct PlaceCase {
  // Becomes the test's name, so it must be unique and made of letters and digits only.
  const char* name;
  std::string args;
  std::string places;
  std::vector<std::string> parts;
  std::optional<std::string> result;  // the arguments' JSON, or nothing when invalid
};

// GoogleTest finds this by the argument's namespace, so it must stay beside PlaceCase; without it
// a failing row would be printed as raw bytes.
void PrintTo(const PlaceCase& row, std::ostream* out) {
  *out << row.name;
}

class Places : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Places, PutEachPartAtItsPlace) {
  const auto& c = GetParam();
  auto arguments = assemble_arguments(c.args, c.places, c.parts);
  // Fatal on purpose: when only one side has a value the test stops here, before arguments is
  // dereferenced.
  ASSERT_EQ(arguments.has_value(), c.result.has_value());
  if (c.result) {
    // Both sides are compared as parsed values, so spacing and the order of members do not matter.
    EXPECT_EQ(*arguments, json::parse(*c.result));
  }
}

// A place must exist and hold null before its part goes in: with {"a":[1,null]} and the path
// ["a",1], the part "p" gives {"a":[1,"p"]}. Places and parts must match in number, a place may be
// used once, and the kind of step must fit its container, so 0 does not find the member "0" and
// "0" does not find the first element.
INSTANTIATE_TEST_SUITE_P(
    Wire, Places,
    ::testing::Values(
        PlaceCase{"NoParts", R"({"url":"x"})", "[]", {}, R"({"url":"x"})"},
        PlaceCase{"Member", R"({"url":null})", R"([["url"]])", {"long"}, R"({"url":"long"})"},
        PlaceCase{"Root", "null", "[[]]", {"long"}, R"("long")"},
        PlaceCase{"InAnArray", R"({"a":[1,null]})", R"([["a",1]])", {"p"}, R"({"a":[1,"p"]})"},
        PlaceCase{"TwoParts",
                  R"({"name":null,"data":null})",
                  R"([["name"],["data"]])",
                  {"n", "d"},
                  R"({"name":"n","data":"d"})"},
        PlaceCase{"NulInAPart",
                  R"({"url":null})",
                  R"([["url"]])",
                  {std::string("a\0b", 3)},
                  "{\"url\":\"a\\u0000b\"}"},
        // A member that looked like the old marker is the page's own value now.
        PlaceCase{"MarkerLookalikeIsData",
                  R"({"url":{"__vornikBridgePart":0}})",
                  "[]",
                  {},
                  R"({"url":{"__vornikBridgePart":0}})"},
        PlaceCase{"MarkerLookalikeBesideAPart",
                  R"({"a":{"__vornikBridgePart":0},"b":null})",
                  R"([["b"]])",
                  {"p"},
                  R"({"a":{"__vornikBridgePart":0},"b":"p"})"},
        PlaceCase{"PlaceNotNull", R"({"url":"x"})", R"([["url"]])", {"p"}, std::nullopt},
        PlaceCase{"PlaceMissing", R"({"url":null})", R"([["other"]])", {"p"}, std::nullopt},
        PlaceCase{
            "SamePlaceTwice", R"({"url":null})", R"([["url"],["url"]])", {"p", "q"}, std::nullopt},
        PlaceCase{
            "MorePartsThanPlaces", R"({"url":null})", R"([["url"]])", {"p", "q"}, std::nullopt},
        PlaceCase{"IndexIntoAnObject", R"({"0":null})", "[[0]]", {"p"}, std::nullopt},
        PlaceCase{"KeyIntoAnArray", "[null]", R"([["0"]])", {"p"}, std::nullopt},
        PlaceCase{"IndexBeyond", "[null]", "[[1]]", {"p"}, std::nullopt},
        PlaceCase{"NegativeIndex", "[null]", "[[-1]]", {"p"}, std::nullopt},
        PlaceCase{"PlacesNotAnArray", "null", "{}", {}, std::nullopt},
        PlaceCase{"PlaceNotAPath", "null", "[null]", {"p"}, std::nullopt},
        PlaceCase{"ArgumentsTooDeep", nested(kMaxNesting + 1), "[]", {}, std::nullopt},
        PlaceCase{"PlacesTooDeep", "null", nested(kMaxNesting + 1), {"p"}, std::nullopt},
        PlaceCase{"ArgumentsNotJson", "{", "[]", {}, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// An answer is one character, 1 for resolved or 0 for rejected, followed directly by the value as
// JSON, so null resolved is 1null.
TEST(Answers, EachKindOfAnswerIsEncoded) {
  struct Case {
    bool resolved;
    json value;
    std::string text;
  };
  const Case cases[] = {
      {true, nullptr, "1null"},
      {true, "/home/u/Downloads/a.txt", "1\"/home/u/Downloads/a.txt\""},
      {false, "Command x not allowed by ACL", "0\"Command x not allowed by ACL\""},
      {false, std::string("Command a\0b not allowed by ACL", 30),
       "0\"Command a\\u0000b not allowed by ACL\""},
      {false, std::string(kInvalidMessage), "0\"invalid bridge message\""},
      // Bytes that are not UTF-8 reach the page as U+FFFD.
      {false, std::string("bad \xff name"), "0\"bad \xef\xbf\xbd name\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_answer(c.resolved, c.value), c.text) << c.text;
  }
}

}  // namespace
}  // namespace vornik::bridge
