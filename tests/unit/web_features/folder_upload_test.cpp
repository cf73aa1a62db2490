/*
 * Checks which files a chosen folder yields, on a real directory tree built in a temporary place
 * for each test. The helpers of the fixture create entries below `root_`, and `found` runs
 * `files_under_folder` and makes its paths comparable. Links, pipes and empty folders are among
 * the entries, since the walk must give regular files only and stay inside the chosen folder.
 */
#include "web_features/folder_upload.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vornik {
namespace {

namespace fs = std::filesystem;

class FolderUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "folder-upload-XXXXXX").string();
    // `mkdtemp` replaces the X characters in the string itself, so `pattern` holds the real name
    // only after this call, and `root_` has to be set afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // With an error code `remove_all` reports trouble without throwing, so a failed clean-up does
    // not fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void file(const std::string& relative) {
    // Creates the missing parents first, because an output stream does not create directories and
    // would fail silently.
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << relative;
  }
  void folder(const std::string& relative) { fs::create_directories(root_ / relative); }

  // The files found under `relative`, relative to it and sorted: the order is the folder's own.
  std::vector<std::string> found(const std::string& relative) {
    fs::path chosen = root_ / relative;
    std::vector<std::string> names;
    for (const std::string& path : files_under_folder(chosen.string())) {
      names.push_back(fs::path(path).lexically_relative(chosen).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(FolderUpload, GivesEveryRegularFileAtAnyDepthAndFollowsNoLink) {
  file("chosen/a.txt");
  file("chosen/.hidden");
  file("chosen/inner/b.txt");
  file("chosen/inner/deeper/c.txt");
  folder("chosen/empty");
  file("outside/secret.txt");
  // Each link tests a different slip: a second copy of a file already found, a file from outside,
  // a whole folder from outside, and a target that does not exist.
  fs::create_symlink(root_ / "chosen/a.txt", root_ / "chosen/link-to-a");
  fs::create_symlink(root_ / "outside/secret.txt", root_ / "chosen/link-to-secret");
  fs::create_directory_symlink(root_ / "outside", root_ / "chosen/link-to-outside");
  fs::create_symlink(root_ / "missing", root_ / "chosen/dangling");
  // A pipe is no regular file, and opening one to read could block with no writer at the other
  // end.
  ASSERT_EQ(mkfifo((root_ / "chosen/pipe").c_str(), 0600), 0);

  EXPECT_EQ(found("chosen"),
            (std::vector<std::string>{".hidden", "a.txt", "inner/b.txt", "inner/deeper/c.txt"}));
}

// A plain file or a missing path gives an empty list and not an exception, so a caller cannot tell
// these from an empty folder.
TEST_F(FolderUpload, GivesNothingForWhatIsNoFolderWithFiles) {
  struct Case {
    const char* name;
    const char* chosen;
  };
  folder("empty");
  folder("only-folders/a/b");
  file("plain.txt");
  const Case cases[] = {
      {"an empty folder", "empty"},
      {"folders without files", "only-folders"},
      {"a file", "plain.txt"},
      {"nothing there", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(found(c.chosen).empty());
  }
}

}  // namespace
}  // namespace vornik
