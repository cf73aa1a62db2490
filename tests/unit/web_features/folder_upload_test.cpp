/*
 * Checks which dialog a page's ask leads to and which files the page gets from the choice. The
 * fixture builds a real tree in a new temporary directory for each test, because links and pipes
 * have to exist on disk to be met by the walk. file_chooser_dialog turns the ask into a
 * description of the dialog, and files_for_page uses that description to decide whether the chosen
 * paths are replaced by the files beneath them or passed on. The table at the end covers the
 * dialog's mode, texts and type filter.
 */
#include "web_features/folder_upload.hpp"

#include "web_features/file_chooser_dialog.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace vornik {
namespace {

namespace fs = std::filesystem;

class FolderUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "folder-upload-XXXXXX").string();
    // mkdtemp writes the real name over the six X's, so it needs the string's own writable buffer.
    // If it fails, gtest skips the test body and root_ stays empty.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // This overload reports an error through its argument instead of throwing, so leftovers do not
    // fail a test. Links are removed themselves, not what they point to.
    fs::remove_all(root_, ignored);
  }

  // The parent folders are made first, since ofstream does not create them. The contents are the
  // file's own relative path.
  void file(const std::string& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << relative;
  }
  void folder(const std::string& relative) { fs::create_directories(root_ / relative); }

  // The files found under `relative`, relative to it and sorted: the order is the folder's own.
  std::vector<std::string> found(const std::string& relative) {
    fs::path chosen = root_ / relative;
    std::vector<std::string> names;
    for (const std::string& path : files_under_folder(chosen.string())) {
      // Works on the text alone and resolves no link, so a file reached through a link would show
      // up under the link's name. For example, root/chosen/inner/b.txt becomes inner/b.txt.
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
  fs::create_symlink(root_ / "chosen/a.txt", root_ / "chosen/link-to-a");
  fs::create_symlink(root_ / "outside/secret.txt", root_ / "chosen/link-to-secret");
  // A walk that followed this link would add link-to-outside/secret.txt, a file from beyond the
  // chosen folder.
  fs::create_directory_symlink(root_ / "outside", root_ / "chosen/link-to-outside");
  fs::create_symlink(root_ / "missing", root_ / "chosen/dangling");
  // A pipe is neither a folder nor a regular file, and opening one to read can block until a
  // writer comes.
  ASSERT_EQ(mkfifo((root_ / "chosen/pipe").c_str(), 0600), 0);

  // The empty folder leaves no entry. The dot sorts before the letters, so .hidden comes first.
  EXPECT_EQ(found("chosen"),
            (std::vector<std::string>{".hidden", "a.txt", "inner/b.txt", "inner/deeper/c.txt"}));
}

// A plain file or a missing path ends in an empty list just as an empty folder does, and not in an
// exception.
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

// What the page gets of a chooser's choice: a folder dialog's folders become their files, a file
// dialog's paths go as they are, even one that names a folder.
TEST_F(FolderUpload, ChooserHandsOverTheFilesOfAChosenFolderOnly) {
  file("one/a.txt");
  file("one/inner/b.txt");
  file("two/c.txt");
  folder("empty");
  const std::string one = (root_ / "one").string();
  const std::string two = (root_ / "two").string();
  const std::string empty = (root_ / "empty").string();
  // The first flag asks for a folder, the second for several files.
  auto folders = file_chooser_dialog({true, false});
  auto files = file_chooser_dialog({false, true});

  auto given = files_for_page(folders, {one, two});
  std::sort(given.begin(), given.end());
  EXPECT_EQ(given, (std::vector<std::string>{(root_ / "one/a.txt").string(),
                                             (root_ / "one/inner/b.txt").string(),
                                             (root_ / "two/c.txt").string()}));
  // An empty folder is not replaced by its own path; the page gets nothing.
  EXPECT_TRUE(files_for_page(folders, {empty}).empty());
  EXPECT_TRUE(files_for_page(folders, {}).empty());
  // Not sorted, unlike the folder result, so this also checks that the order of the choice is
  // kept.
  EXPECT_EQ(files_for_page(files, {one, two}), (std::vector<std::string>{one, two}));
  EXPECT_TRUE(files_for_page(files, {}).empty());
}

struct DialogCase {
  const char* name;
  FileChooserAsk ask;
  FileChooserDialog::Mode mode;
  std::string title;
  std::string accept;
  bool filter_by_type;
};

// gtest finds this by the type's namespace, and prints the row's name in a failure instead of its
// bytes.
void PrintTo(const DialogCase& row, std::ostream* out) {
  *out << row.name;
}

class ChooserDialogs : public ::testing::TestWithParam<DialogCase> {};

TEST_P(ChooserDialogs, ModeTitleAndButtonsFollowTheInput) {
  const DialogCase& row = GetParam();
  FileChooserDialog got = file_chooser_dialog(row.ask);
  EXPECT_EQ(got.mode, row.mode);
  EXPECT_EQ(got.title, row.title);
  EXPECT_EQ(got.accept, row.accept);
  // Wrapped so that the text is compared; two char pointers would be compared by address.
  EXPECT_EQ(std::string(got.cancel), "_Cancel");
  EXPECT_EQ(got.filter_by_type, row.filter_by_type);
}

using Mode = FileChooserDialog::Mode;

// Asking for a folder wins over asking for several: {true, true} gives the same dialog as {true,
// false}. The row names become parts of test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ChooserDialogs,
    ::testing::Values(
        DialogCase{"one_file", {false, false}, Mode::OpenFile, "Select File", "_Open", true},
        DialogCase{"several_files", {false, true}, Mode::OpenFiles, "Select Files", "_Open", true},
        DialogCase{"folder", {true, false}, Mode::SelectFolder, "Select Folder", "_Select", false},
        DialogCase{"folder_that_says_several_is_one_folder",
                   {true, true},
                   Mode::SelectFolder,
                   "Select Folder",
                   "_Select",
                   false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vornik
