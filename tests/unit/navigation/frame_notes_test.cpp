/*
 * Checks how a note about a frame's document is read and how the notes are gathered.
 * parse_frame_note splits a note at its line break into an origin and an address, or gives nullopt
 * when the note does not have that form. FrameNoteList takes raw notes through add and gives back
 * the distinct origins and the distinct documents, until clear empties both.
 */
#include "page/frame_notes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vornik {
namespace {

using shell::FrameDocument;

// The note is a std::string and not a const char*, so that it can hold NUL bytes. An empty read
// means that the note must be refused.
struct NoteCase {
  const char* name;
  std::string note;
  std::optional<FrameDocument> read;
};

void PrintTo(const NoteCase& row, std::ostream* out) {
  *out << row.name;
}

// 4 << 20 is 4,194,304 characters. It has to stand above kNotes, which copies it while being
// initialised: objects in one file are initialised in the order they are written.
const std::string kHuge(4 << 20, 'a');

// A note is two lines with one break between them. The origin must not be empty but the address
// may be, and a second break refuses the note even at the very end. The lengths 9, 3 and 5 keep
// the NUL bytes in the strings.
const NoteCase kNotes[] = {
    {"origin_and_address", "https://app.example.com\nhttps://app.example.com/frame?x=1#y",
     FrameDocument{"https://app.example.com", "https://app.example.com/frame?x=1#y"}},
    {"opaque_origin", "null\nabout:srcdoc", FrameDocument{"null", "about:srcdoc"}},
    {"empty_address", "https://a.example\n", FrameDocument{"https://a.example", ""}},
    {"a_carriage_return_stays_in_the_address", "https://a.example\nx\r",
     FrameDocument{"https://a.example", "x\r"}},
    {"a_nul_is_a_byte_like_any_other", std::string("o\0r\nad\0dr", 9),
     FrameDocument{std::string("o\0r", 3), std::string("ad\0dr", 5)}},
    {"a_huge_address", "https://a.example\ndata:text/html," + kHuge,
     FrameDocument{"https://a.example", "data:text/html," + kHuge}},
    {"empty", "", std::nullopt},
    {"no_line_break", "https://a.example", std::nullopt},
    {"a_line_break_only", "\n", std::nullopt},
    {"no_origin", "\nhttps://a.example/", std::nullopt},
    {"a_third_line", "https://a.example\nhttps://a.example/\nhttps://b.example/", std::nullopt},
    {"a_trailing_line_break", "https://a.example\nhttps://a.example/\n", std::nullopt},
    {"huge_without_a_line_break", kHuge, std::nullopt},
};

class FrameNotes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(FrameNotes, ReadOrRefuseTheNote) {
  const NoteCase& row = GetParam();
  // Compares optionals, so a refused note and a note read with an empty address are different
  // results.
  EXPECT_EQ(parse_frame_note(row.note), row.read);
}

INSTANTIATE_TEST_SUITE_P(Notes, FrameNotes, ::testing::ValuesIn(kNotes),
                         [](const auto& row) { return std::string(row.param.name); });

// Five notes are added. The fourth repeats the first and the fifth has no line break, which leaves
// three documents, and a.example, told twice with different addresses, is one origin of two.
TEST(FrameNoteList, EachDocumentAndEachOriginOnceInTheOrderFirstTold) {
  FrameNoteList list;
  list.add("https://a.example\nhttps://a.example/1");
  list.add("https://b.example\nhttps://b.example/");
  list.add("https://a.example\nhttps://a.example/2");
  list.add("https://a.example\nhttps://a.example/1");
  list.add("not a note");
  // The parentheses around the vector are needed: the preprocessor would take the comma inside the
  // braces for one between macro arguments.
  EXPECT_EQ(list.origins(), (std::vector<std::string>{"https://a.example", "https://b.example"}));
  EXPECT_EQ(list.documents(),
            (std::vector<FrameDocument>{{"https://a.example", "https://a.example/1"},
                                        {"https://b.example", "https://b.example/"},
                                        {"https://a.example", "https://a.example/2"}}));
}

// The origin from before clear must be missing from both lists, so neither may keep anything over.
TEST(FrameNoteList, ClearedListStartsAgain) {
  FrameNoteList list;
  list.add("https://a.example\nhttps://a.example/1");
  list.clear();
  list.add("https://b.example\nhttps://b.example/");
  EXPECT_EQ(list.origins(), (std::vector<std::string>{"https://b.example"}));
  EXPECT_EQ(list.documents(),
            (std::vector<FrameDocument>{{"https://b.example", "https://b.example/"}}));
}

}  // namespace
}  // namespace vornik
