/*
 * Checks parse_capture_frames, which reads a script's JSON answer into the frames of a page, each
 * with its origin and its allow text. A well-formed list comes back item by item, in order and
 * with duplicates kept. Any other answer in the table, or none at all, yields kUnnamed. One table
 * drives a single test, and rows too long to write out are built by the two helpers.
 */
#include "web_features/capture_frames.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vornik {

// Beside the type, where the test's messages find it.
void PrintTo(const CaptureFrame& frame, std::ostream* out) {
  *out << "{" << frame.origin << ", " << frame.allow << "}";
}

namespace {

using Frames = std::vector<CaptureFrame>;

// One frame with the origin "null", the text an opaque origin is written as. It must stay distinct
// from an empty list: that says the page has no frames, while this says there may be one that
// cannot be named.
const Frames kUnnamed{{"null", ""}};

std::string repeated(const std::string& part, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) {
    text += part;
  }
  return text;
}

// Each item is added with a comma after it, and pop_back takes off the last one, so 2 gives
// "[item,item]". The count must be at least 1, as pop_back on an empty string is undefined.
std::string frame_list(std::size_t count) {
  std::string items = repeated(R"({"origin":"https://a.example","allow":""},)", count);
  items.pop_back();
  return "[" + items + "]";
}

struct FramesCase {
  const char* name;
  // No value means that no answer came, which is tried apart from an answer that is an empty
  // string.
  std::optional<std::string> answer;
  Frames expected;
};

void PrintTo(const FramesCase& row, std::ostream* out) {
  *out << row.name;
}

class CaptureFramesAnswer : public ::testing::TestWithParam<FramesCase> {};

TEST_P(CaptureFramesAnswer, IsReadOnlyInTheShapeTheScriptWrites) {
  std::optional<std::string_view> answer;
  if (GetParam().answer) {
    // The view points into the parameter's own string, which outlives the call; a temporary copy
    // here would leave it dangling.
    answer = *GetParam().answer;
  }
  EXPECT_EQ(parse_capture_frames(answer), GetParam().expected);
}

// A single bad item spoils the whole list, so the good frame before "null" in "item_not_object" is
// dropped too. Repeated keys are refused even in a field that is otherwise passed over, but a key
// inside a nested object does not count as a repeat. The limit is 4096 frames: at 42 characters an
// item, 4096 and 4097 both make about 172 KB, far below the "huge" row's megabyte, so the number
// of frames decides and not the size.
INSTANTIATE_TEST_SUITE_P(
    Answers, CaptureFramesAnswer,
    ::testing::Values(
        // What the script writes.
        FramesCase{"no_frames", "[]", {}},
        FramesCase{"frames",
                   R"([{"origin":"https://a.example","allow":"microphone"},)"
                   R"({"origin":"null","allow":""}])",
                   {{"https://a.example", "microphone"}, {"null", ""}}},
        FramesCase{"same_frame_twice",
                   R"([{"origin":"https://a.example","allow":"camera"},)"
                   R"({"origin":"https://a.example","allow":"camera"}])",
                   {{"https://a.example", "camera"}, {"https://a.example", "camera"}}},
        FramesCase{"blanks_around",
                   " [ {\"allow\" : \"\" , \"origin\" : \"https://a.example\"} ]\n",
                   {{"https://a.example", ""}}},
        FramesCase{"escapes_in_strings",
                   R"([{"origin":"https:\/\/a.example","allow":"a\u0020b"}])",
                   {{"https://a.example", "a b"}}},
        FramesCase{"other_fields_passed_over",
                   R"([{"origin":"https://a.example","x":[1,{"y":[]}],"allow":"","z":null}])",
                   {{"https://a.example", ""}}},
        FramesCase{"many_frames", frame_list(4096),
                   Frames(4096, CaptureFrame{"https://a.example", ""})},
        // Anything else: a frame that cannot be named. Each names a real origin, so that a
        // wrongly accepted answer differs from that.
        FramesCase{"no_answer", std::nullopt, kUnnamed}, FramesCase{"empty", "", kUnnamed},
        FramesCase{"not_json", "frames", kUnnamed},
        FramesCase{"object_not_array", R"({"origin":"https://a.example","allow":""})", kUnnamed},
        FramesCase{"string_not_array", R"("[]")", kUnnamed}, FramesCase{"null", "null", kUnnamed},
        FramesCase{"number", "1", kUnnamed},
        FramesCase{"item_not_object", R"([{"origin":"https://a.example","allow":""},"null"])",
                   kUnnamed},
        FramesCase{"item_array", R"([["null",""]])", kUnnamed},
        FramesCase{"nested_list", "[[]]", kUnnamed},
        FramesCase{"origin_missing", R"([{"allow":""}])", kUnnamed},
        FramesCase{"allow_missing", R"([{"origin":"https://a.example"}])", kUnnamed},
        FramesCase{"empty_object", "[{}]", kUnnamed},
        FramesCase{"origin_number", R"([{"origin":1,"allow":""}])", kUnnamed},
        FramesCase{"origin_null", R"([{"origin":null,"allow":""}])", kUnnamed},
        FramesCase{"allow_array", R"([{"origin":"https://a.example","allow":["camera"]}])",
                   kUnnamed},
        FramesCase{"allow_object", R"([{"origin":"https://a.example","allow":{}}])", kUnnamed},
        FramesCase{"allow_bool", R"([{"origin":"https://a.example","allow":true}])", kUnnamed},
        FramesCase{"origin_twice", R"([{"origin":"null","origin":"https://a.example","allow":""}])",
                   kUnnamed},
        FramesCase{"other_field_twice",
                   R"([{"origin":"https://a.example","allow":"","x":1,"x":2}])", kUnnamed},
        FramesCase{"key_only_nested",
                   R"([{"origin":"https://a.example","allow":"","x":{"origin":1}}])",
                   {{"https://a.example", ""}}},
        FramesCase{"cut_short", R"([{"origin":"https://a.example","allow":""})", kUnnamed},
        FramesCase{"trailing_text", R"([{"origin":"https://a.example","allow":""}] x)", kUnnamed},
        FramesCase{"two_lists", "[][]", kUnnamed},
        FramesCase{"trailing_comma", R"([{"origin":"https://a.example","allow":""},])", kUnnamed},
        FramesCase{"invalid_utf8", "[{\"origin\":\"\xff\",\"allow\":\"\"}]", kUnnamed},
        FramesCase{"nul_byte", std::string("[\0]", 3), kUnnamed},
        FramesCase{"too_many_frames", frame_list(4097), kUnnamed},
        FramesCase{
            "huge",
            "[{\"origin\":\"https://a.example\",\"allow\":\"" + repeated("x", 1024 * 1024) + "\"}]",
            kUnnamed},
        FramesCase{"deeply_nested", repeated("[", 100000) + repeated("]", 100000), kUnnamed}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vornik
