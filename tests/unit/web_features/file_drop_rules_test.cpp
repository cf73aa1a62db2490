/*
 * Pins how a drop's files are handed out: which drags are read, which question gets the paths,
 * which kinds of file give contents and how many bytes fit. DroppedFiles goes through a drag in
 * steps: drag_entered starts it and says whether to read it, files_read delivers the paths, and
 * asked puts a question before or after that. These three calls return the answers due at that
 * moment, so the tests compare return values and wait for nothing. DropRoom and the refusal texts
 * are tested apart, with plain sizes and names.
 */
#include "web_features/file_drop_rules.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vornik {
namespace {

using Paths = std::vector<std::string>;
// Questions are numbered; each answer is the question's number and the files it got.
using Answers = DroppedFiles<int>::Answers;

// Two paths, so that an answer carrying just a part of the drop fails the comparison.
const Paths kTwo = {"/home/u/a.txt", "/home/u/b.png"};

// Reading needs both another program as the source and an offer of files, so the table runs all
// four combinations.
TEST(DroppedFiles, OnlyADragOfAnotherProgramThatOffersFilesIsRead) {
  struct Case {
    const char* name;
    DragSource source;
    bool offers_files;
    bool read;
  };
  const Case cases[] = {
      {"another program's files", DragSource::AnotherProgram, true, true},
      {"another program's text", DragSource::AnotherProgram, false, false},
      {"the page's own drag naming files", DragSource::ThisProgram, true, false},
      {"the page's own drag of text", DragSource::ThisProgram, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DroppedFiles<int> files;
    auto entered = files.drag_entered(c.source, c.offers_files);
    EXPECT_EQ(entered.read_files, c.read);
    // No question was put before this first drag, so it has none to close with an empty answer.
    EXPECT_TRUE(entered.answers.empty());
    // A drag that is not read has no files to give, and its question is answered at once.
    if (!c.read) {
      EXPECT_EQ(files.asked(1), (Answers{{1, {}}}));
    }
  }
}

// The first question takes the files, and later ones get an empty list rather than no answer. With
// 1 and 2 both waiting, files_read(kTwo) returns {1, kTwo} and {2, {}} together, in the order they
// were asked.
TEST(DroppedFiles, TheFilesOfADropGoToOneQuestionOnly) {
  struct Case {
    const char* name;
    // Questions asked before the files are read, and after.
    std::vector<int> before;
    std::vector<int> after;
    Answers when_read;
    // What the questions in `after` return, joined in the order they are asked.
    Answers afterwards;
  };
  const Case cases[] = {
      {"asked once the files are known", {}, {1}, {}, {{1, kTwo}}},
      {"asked while they are read", {1}, {}, {{1, kTwo}}, {}},
      {"asked twice while they are read", {1, 2}, {}, {{1, kTwo}, {2, {}}}, {}},
      {"asked again once answered", {1}, {2}, {{1, kTwo}}, {{2, {}}}},
      {"asked twice once known", {}, {1, 2}, {}, {{1, kTwo}, {2, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DroppedFiles<int> files;
    EXPECT_TRUE(files.drag_entered(DragSource::AnotherProgram, true).read_files);
    for (int question : c.before) {
      // A waiting question returns no answer at all, which differs from an answer with no files,
      // {{1, {}}}.
      EXPECT_TRUE(files.asked(question).empty());
    }
    EXPECT_EQ(files.files_read(kTwo), c.when_read);
    Answers afterwards;
    for (int question : c.after) {
      for (auto& answer : files.asked(question)) {
        afterwards.push_back(std::move(answer));
      }
    }
    EXPECT_EQ(afterwards, c.afterwards);
  }
}

TEST(DroppedFiles, ANewDragTakesTheLastOnesFilesAway) {
  DroppedFiles<int> files;
  files.drag_entered(DragSource::AnotherProgram, true);
  EXPECT_TRUE(files.asked(1).empty());
  // The drag that the waiting question was for is gone before its files were read.
  auto entered = files.drag_entered(DragSource::AnotherProgram, true);
  EXPECT_EQ(entered.answers, (Answers{{1, {}}}));
  // These files belong to the second drag, which has no question waiting, so nothing is answered
  // yet. They are kept, and question 2 gets them below.
  EXPECT_EQ(files.files_read(kTwo), Answers{});
  EXPECT_EQ(files.asked(2), (Answers{{2, kTwo}}));

  // Files read but not dropped are not the next drag's, not even one of this program.
  files.drag_entered(DragSource::AnotherProgram, true);
  files.files_read(kTwo);
  // This drag is not read, yet it must still clear the files of the one before; otherwise question
  // 3 would be given kTwo.
  files.drag_entered(DragSource::ThisProgram, true);
  EXPECT_EQ(files.asked(3), (Answers{{3, {}}}));
}

// Without a drag there is nothing to wait for, so the question is answered at once and not held
// for a later drop.
TEST(DroppedFiles, BeforeAnyDragAQuestionGetsNothing) {
  DroppedFiles<int> files;
  EXPECT_EQ(files.asked(1), (Answers{{1, {}}}));
}

TEST(DroppedKinds, OnlyARegularFileGivesItsContents) {
  struct Case {
    const char* name;
    DroppedKind kind;
    bool read;
  };
  const Case cases[] = {
      {"a regular file", DroppedKind::RegularFile, true},
      {"a folder gives nothing, not the files in it", DroppedKind::Folder, false},
      {"a pipe, a socket or a device", DroppedKind::Other, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drop_reads(c.kind), c.read);
  }
}

TEST(DropRoom, TakesFilesInDropOrderWhileTheyFit) {
  // The ull suffix keeps the arithmetic in 64 bits. 4 * kGiB is 2^32, which a 32-bit size would
  // cut to 0 and so let in; the row with four gibibytes guards against that.
  constexpr std::uint64_t kGiB = 1ull << 30;
  struct Case {
    const char* name;
    std::uint64_t limit;
    std::vector<std::uint64_t> sizes;
    // What take returns for each size, in the same order. A refused file uses no room: with limit
    // 100, 60 leaves 40, 50 is refused, and 40 still fits exactly.
    std::vector<bool> taken;
  };
  const Case cases[] = {
      {"small files", 100, {10, 20, 30}, {true, true, true}},
      {"exactly the room", 100, {60, 40}, {true, true}},
      {"one byte over", 100, {60, 41}, {true, false}},
      {"a later smaller file still fits", 100, {60, 50, 40}, {true, false, true}},
      {"one file too large alone", 100, {101}, {false}},
      {"empty files always fit", 100, {100, 0, 0}, {true, true, true}},
      {"four gibibytes under the drop limit", kDropLimitBytes, {4 * kGiB, 1000}, {false, true}},
      {"the drop limit itself", kDropLimitBytes, {kDropLimitBytes, 1}, {true, false}},
      {"the largest size there is", kDropLimitBytes, {UINT64_MAX}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropRoom room(c.limit);
    std::vector<bool> taken;
    for (std::uint64_t size : c.sizes) {
      // The calls must follow the drop order, as each file taken leaves less room for the next.
      taken.push_back(room.take(size));
    }
    EXPECT_EQ(taken, c.taken);
  }
}

TEST(DropRoom, TheRefusalNamesTheFilesLeftOut) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    const char* text;
  };
  const Case cases[] = {
      {"one file",
       {"film.mkv"},
       "\u201c"
       "film.mkv\u201d is too large to drop on the page"},
      {"two files",
       {"a.iso", "b.iso"},
       "2 files are too large to drop on the page: \u201c"
       "a.iso\u201d, \u201c"
       "b.iso\u201d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(too_large_to_drop_text(c.names), c.text);
  }
  // The figure is spelt out here, so a change to the limit's text has to be made in this line too.
  EXPECT_EQ(drop_limit_text(), "A drop can carry up to 256 MB of files.");
}

}  // namespace
}  // namespace vornik
