/*
 * Saves Base64 text as files in a temporary home's Downloads folder and checks the answered path,
 * the bytes on disk and what was revealed. Each test runs twice, once for the function that only
 * reads its input and once for the one that decodes within it, and expects the same from both. The
 * fixture's save picks the function and outcome turns its result into one string, so paths and
 * errors can be compared alike. Files stay in the folder for the length of a test, so the order of
 * saves within it decides the numbers in the names.
 */
#include "commands/download_saving.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "encode.hpp"
#include "temp_home.hpp"

namespace vornik {
namespace {

using testing::read_file;
using testing::TempHome;
using testing::write_file;

// The text read where it is, or decoded over itself as the commands do: the same behaviour.
enum class Road { Viewed, InPlace };

class SaveDownload : public ::testing::TestWithParam<Road> {
 protected:
  // The fake services must point at the temporary home before the first save, since the target
  // folder is derived from it.
  SaveDownload() { services.home = home.path(); }

  Result<std::string, std::string> save(std::string_view name, std::string_view data = "QUJD") {
    if (GetParam() == Road::InPlace) {
      // Decoding overwrites its input, so it gets a copy of its own; the view may refer to a
      // string literal, which must not be written to.
      std::string text(data);
      return save_download_in_place(services.handle(), name, text);
    }
    return save_download(services.handle(), name, data);
  }
  // The path, or the error marked as such, for tables of expectations.
  std::string outcome(std::string_view name, std::string_view data = "QUJD") {
    auto result = save(name, data);
    return result ? *result : "error: " + result.error();
  }

  TempHome home;
  testing::FakeServices services{testing::test_context()};
};

TEST_P(SaveDownload, SameNameThreeTimesCountsUp) {
  // The three texts decode to "one", "two" and "three", which shows below that no save replaced an
  // earlier file.
  EXPECT_EQ(outcome("report.pdf", "b25l"), home.in_downloads("report.pdf"));
  EXPECT_EQ(outcome("report.pdf", "dHdv"), home.in_downloads("report (1).pdf"));
  EXPECT_EQ(outcome("report.pdf", "dGhyZWU="), home.in_downloads("report (2).pdf"));
  EXPECT_EQ(read_file(home.in_downloads("report.pdf")), "one");
  EXPECT_EQ(read_file(home.in_downloads("report (1).pdf")), "two");
  EXPECT_EQ(read_file(home.in_downloads("report (2).pdf")), "three");
  EXPECT_EQ(services.revealed.size(), 3u);
}

// A suggested name and the file names expected from saving under it twice in a row.
struct TakenCase {
  const char* suggested;
  const char* first;
  const char* second;
};

TEST_P(SaveDownload, NumberedNamesKeepTheExtension) {
  // The number goes before the last dot, except that a leading dot alone starts no extension. The
  // rows share one folder, so their order matters: the empty name takes "download" and "download
  // (1)", and the name of three spaces, which falls back to the same word, continues with 2 and 3.
  // For ".." the last dot is the extension and the first the stem, giving ". (1).".
  const std::vector<TakenCase> cases = {
      {"archive.tar.gz", "archive.tar.gz", "archive.tar (1).gz"},
      {".profile", ".profile", ".profile (1)"},
      {"notes.", "notes.", "notes (1)."},
      {"", "download", "download (1)"},
      {"   ", "download (2)", "download (3)"},
      {"a/b:c*?.txt", "a-b-c--.txt", "a-b-c-- (1).txt"},
      // "." and ".." always exist: the folder itself and its parent.
      {".", ". (1)", ". (2)"},
      {"..", ". (1).", ". (2)."},
      {"\xC3\x9C"
       "bung 1.pdf",
       "\xC3\x9C"
       "bung 1.pdf",
       "\xC3\x9C"
       "bung 1 (1).pdf"},
  };
  for (const TakenCase& c : cases) {
    SCOPED_TRACE(c.suggested);
    EXPECT_EQ(outcome(c.suggested), home.in_downloads(c.first));
    EXPECT_EQ(outcome(c.suggested), home.in_downloads(c.second));
  }
  // Nothing was written outside the folder.
  EXPECT_EQ(std::filesystem::directory_iterator(home.path())->path().filename(), "Downloads");
}

// A folder and a link to an existing file block a name just as a regular file does. The link's
// target must keep its text, which shows that the save did not write through it.
TEST_P(SaveDownload, AnEntryOfAnyKindHoldsTheName) {
  std::filesystem::create_directory(home.in_downloads("folder.pdf"));
  write_file(home.path() + "/target", "keep");
  std::filesystem::create_symlink(home.path() + "/target", home.in_downloads("link.pdf"));
  EXPECT_EQ(outcome("folder.pdf"), home.in_downloads("folder (1).pdf"));
  EXPECT_EQ(outcome("link.pdf"), home.in_downloads("link (1).pdf"));
  EXPECT_EQ(read_file(home.path() + "/target"), "keep");
}

// A link that points nowhere has no status, so the name counts as free; creating only what is
// absent still refuses to go through the link, and the save moves on to the next number.
TEST_P(SaveDownload, DanglingLinkIsNeverWrittenThrough) {
  const std::string target = home.path() + "/outside.pdf";
  std::filesystem::create_symlink(target, home.in_downloads("report.pdf"));
  // Asked directly, the path search still offers the link's own name; the save after it has to
  // discover that the name cannot be created.
  EXPECT_EQ(unique_download_path(home.downloads(), "report.pdf", "report", ".pdf"),
            home.in_downloads("report.pdf"));
  EXPECT_EQ(outcome("report.pdf"), home.in_downloads("report (1).pdf"));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(read_file(home.in_downloads("report (1).pdf")), "ABC");
}

TEST_P(SaveDownload, UniquePathSkipsEveryTakenNumber) {
  for (const char* name : {"a.txt", "a (1).txt", "a (2).txt", "a (4).txt"}) {
    write_file(home.in_downloads(name), "");
  }
  // The lowest free number is taken, not the one after the highest: 1, 2 and 4 exist, so the
  // answer is 3.
  EXPECT_EQ(unique_download_path(home.downloads(), "a.txt", "a", ".txt"),
            home.in_downloads("a (3).txt"));
  // A folder given with a trailing slash must not lead to a double slash in the path.
  EXPECT_EQ(unique_download_path(home.downloads() + "/", "b.txt", "b", ".txt"),
            home.in_downloads("b.txt"));
}

TEST_P(SaveDownload, WritesTheDecodedBytesExactly) {
  EXPECT_EQ(outcome("one.bin", "QQ=="), home.in_downloads("one.bin"));
  EXPECT_EQ(read_file(home.in_downloads("one.bin")), "A");
  // Empty input is valid and makes an empty file, not an error.
  EXPECT_EQ(outcome("empty.bin", ""), home.in_downloads("empty.bin"));
  EXPECT_TRUE(std::filesystem::is_regular_file(home.in_downloads("empty.bin")));
  EXPECT_EQ(std::filesystem::file_size(home.in_downloads("empty.bin")), 0u);
}

// Large files are written in several steps; every byte lands in its place.
TEST_P(SaveDownload, WritesALargeFileWholeAcrossItsWriteSteps) {
  // 2621440 + 7 = 2621447 bytes, an odd length, so the last write step is a partial one and the
  // encoded text ends in padding.
  std::string content((std::size_t{5} << 20) / 2 + 7, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) {
    // The value depends on the position, so that a block written twice, left out or misplaced
    // would change the content.
    content[i] = static_cast<char>((i * 2654435761u) >> 13);
  }
  EXPECT_EQ(outcome("large.bin", testing::encode_base64(content)), home.in_downloads("large.bin"));
  // Compared inside a truth check so that a failure does not print megabytes of bytes.
  EXPECT_TRUE(read_file(home.in_downloads("large.bin")) == content);
}

TEST_P(SaveDownload, CreatesWithTheModeLessTheMask) {
  // The mask belongs to the whole process, so it is put back before any check can leave the test.
  // 027 takes write from the group and everything from others, leaving 0640.
  const mode_t old_mask = umask(027);
  auto saved = save("masked.txt");
  umask(old_mask);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(std::filesystem::status(*saved).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

TEST_P(SaveDownload, DecoderFaultsComeFirstAndWriteNothing) {
  // In "QR==" the R (byte 82, offset 1) carries bits beyond the single byte that the text encodes,
  // and they have to be zero. In the last row the line break is byte 10 at offset 4, after four
  // good symbols.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"QR==", "error: Invalid last symbol 82, offset 1."},
      {"QQ", "error: Invalid padding"},
      {"QQ=", "error: Invalid padding"},
      {"Q", "error: Invalid input length: 1"},
      {"QUJD\n", "error: Invalid symbol 10, offset 4."},
  };
  for (const auto& [data, expected] : cases) {
    SCOPED_TRACE(data);
    EXPECT_EQ(outcome("x.bin", data), expected);
    // Without a home folder the save would fail too, so getting the decoder's message again proves
    // that decoding comes before the path is looked up.
    services.home.reset();
    EXPECT_EQ(outcome("x.bin", data), expected);
    services.home = home.path();
  }
  EXPECT_TRUE(home.entries().empty());
  EXPECT_TRUE(services.revealed.empty());
}

TEST_P(SaveDownload, NoHomeFolderIsAnUnknownPath) {
  services.home.reset();
  EXPECT_EQ(outcome("x.bin"), "error: unknown path");
  // An empty home counts as none; otherwise the file would end up under a folder at the root.
  services.home = "";
  EXPECT_EQ(outcome("x.bin"), "error: unknown path");
}

TEST_P(SaveDownload, MissingDownloadsFolderIsNotCreated) {
  // This works because the folder is still empty at this point.
  std::filesystem::remove(home.downloads());
  EXPECT_EQ(outcome("report.pdf"), "error: No such file or directory (os error 2)");
  EXPECT_FALSE(std::filesystem::exists(home.downloads()));
  EXPECT_TRUE(services.revealed.empty());
}

TEST_P(SaveDownload, RevealsTheCanonicalPathButAnswersTheChosenOne) {
  const std::string linked_home = home.path() + "/linked";
  // The link leads back to the home that contains it, so one file has two valid paths: the answer
  // keeps the one through the link, while the revealed one has it resolved.
  std::filesystem::create_directory_symlink(home.path(), linked_home);
  services.home = linked_home + "/";
  EXPECT_EQ(outcome("report.pdf"), linked_home + "/Downloads/report.pdf");
  ASSERT_EQ(services.revealed.size(), 1u);
  EXPECT_EQ(services.revealed[0], std::filesystem::canonical(home.in_downloads("report.pdf")));
}

TEST_P(SaveDownload, PathBytesThatAreNotUtf8AreAnsweredAsReplacementCharacters) {
  const std::string odd_home = home.path() + "/h\xFF\xC3";
  std::filesystem::create_directories(odd_home + "/Downloads");
  services.home = odd_home;
  // The two stray bytes in the folder name become one replacement character each, while the
  // cut-off sequence E2 82 becomes a single one. Only the answer is changed: the file on disk
  // keeps its raw bytes, as the read after this shows.
  EXPECT_EQ(outcome("n\xE2\x82.txt"),
            home.path() + "/h\xEF\xBF\xBD\xEF\xBF\xBD/Downloads/n\xEF\xBF\xBD.txt");
  EXPECT_EQ(read_file(odd_home + "/Downloads/n\xE2\x82.txt"), "ABC");
}

INSTANTIATE_TEST_SUITE_P(BothRoads, SaveDownload, ::testing::Values(Road::Viewed, Road::InPlace),
                         [](const ::testing::TestParamInfo<Road>& road) {
                           // These words become part of the test names, so they may hold only
                           // letters, digits and underscores and must differ from each other.
                           return road.param == Road::InPlace ? "InPlace" : "Viewed";
                         });

}  // namespace
}  // namespace vornik
