// The download's file in a real temporary folder. What needs a read-only or full file system,
// or root without its right to pass permission bits, runs in a forked child with mounts and
// capabilities of its own, so the machine is left as it was.

#include "downloads/download_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/child_process.hpp"
#include "support/private_mounts.hpp"

namespace vornik {

namespace {

namespace fs = std::filesystem;
using testing::enter_private_mounts;
using testing::in_child;

// Reads the bytes as they are, white space included. A file that can't be opened reads as an empty
// string, so check existence separately.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Creates the file or replaces its content. The stream is a temporary that dies at the end of the
// statement, so the bytes are flushed and the file closed before the caller goes on.
void write_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// lstat does not follow links, so a dangling link counts as present, where stat would call it
// missing.
bool has_entry(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

// Gives the inode of the entry itself, for a link the link's own, and 0 when lstat fails.
ino_t inode_of(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The child hands back a string and can't skip the parent's test itself, so a reason to skip
// travels as a result with this prefix.
constexpr std::string_view kSkipMark = "skip: ";

std::string skip(std::string why) {
  return std::string(kSkipMark) + why;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and the test would run on. rfind with position 0 tests for the prefix alone.
// The argument is evaluated more than once, so pass a variable.
#define SKIP_IF_MARKED(out)                         \
  if ((out).rfind(kSkipMark, 0) == 0) {             \
    GTEST_SKIP() << (out).substr(kSkipMark.size()); \
  }

// Mounts over the given directory and hides what was in it. An empty result means success,
// otherwise it is the reason, ready for skip(). Call it after enter_private_mounts, so that the
// mount stays out of the machine's own view.
std::string mount_tmpfs(const std::string& at, unsigned long flags, const char* options) {
  if (mount("tmpfs", at.c_str(), "tmpfs", flags, options) != 0) {
    return std::string("mount tmpfs: ") + std::strerror(errno);
  }
  return {};
}

// Root passes permission bits and owner checks by its capabilities; without them it is held to
// the bits like anyone. They go from the permitted set too, as access() gives root back its
// permitted ones.
std::string drop_permission_override() {
  // The 0 is a process id and means the calling thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 splits the 64-bit sets into two 32-bit halves, low half first, so the kernel needs
  // an array of two.
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) {
    return std::string("capget: ") + std::strerror(errno);
  }
  // These capabilities have the numbers 1, 2 and 3, so the mask is 2 + 4 + 8 = 14 and lies in the
  // low half; data[1] goes back as it was read.
  const unsigned dropped =
      (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
  // Both sets have to shrink together: the kernel refuses an effective set that holds more than
  // the permitted one. The process can't simply take the rights back afterwards, so call this in a
  // child.
  data[0].effective &= ~dropped;
  data[0].permitted &= ~dropped;
  if (syscall(SYS_capset, &header, data) != 0) {
    return std::string("capset: ") + std::strerror(errno);
  }
  return {};
}

// Folds a result into one string, the path on success or the prefixed text of the problem, so that
// it can cross from the child to the parent and be compared there.
std::string outcome(const Result<std::string, DownloadProblem>& result) {
  return result ? *result : "problem: " + std::string(problem_text(result.error()));
}

std::string outcome(DownloadProblem problem) {
  return "problem: " + std::string(problem_text(problem));
}

// Gives each test a fresh folder() inside a temporary root of its own. The folder sits one level
// down, so tests can put links and their targets beside it without these showing up in entries().
class DownloadFile : public ::testing::Test {
 protected:
  DownloadFile() {
    std::string pattern = (fs::temp_directory_path() / "vornik-downloads-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    // ASSERT macros can't be used in a constructor, and without a root the later file operations
    // would hit wrong paths, hence the abort.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    root_ = pattern;
    fs::create_directory(folder());
  }
  ~DownloadFile() override {
    std::error_code ignored;
    // A test may have taken the write bit away, as mode 0555 does, and then entries in the folder
    // couldn't be removed. The error_code overloads keep failures here from throwing out of the
    // destructor.
    fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  const std::string& root() const { return root_; }
  std::string folder() const { return root_ + "/Downloads"; }
  std::string in_folder(const std::string& name) const { return folder() + "/" + name; }

  // Hidden names are included, so a partial file left behind shows up here.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // A written partial file, as the engine leaves it.
  std::string written_partial(const std::string& content) {
    // This gives just a name; the file comes into being with the write below. ASSERT can't stand
    // in a function that returns a value, hence EXPECT.
    auto partial = partial_download_path(folder());
    EXPECT_TRUE(partial.ok());
    write_file(*partial, content);
    return *partial;
  }

 private:
  std::string root_;
};

TEST(DownloadsFolder, IsDownloadsInTheHome) {
  EXPECT_EQ(downloads_folder("/home/ada"), "/home/ada/Downloads");
  EXPECT_EQ(downloads_folder("/home/ada/"), "/home/ada/Downloads");
}

// Nothing is created between the two calls, so the names must differ by themselves and not because
// the first one is taken.
TEST_F(DownloadFile, PartialPathIsHiddenInTheFolderAndNotCreated) {
  const auto first = partial_download_path(folder());
  const auto second = partial_download_path(folder());
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  for (const std::string& path : {*first, *second}) {
    const fs::path partial(path);
    EXPECT_EQ(partial.parent_path(), fs::path(folder())) << path;
    EXPECT_EQ(partial.filename().string().front(), '.') << path;
    EXPECT_EQ(partial.extension(), ".part") << path;
    EXPECT_FALSE(has_entry(path)) << path;
  }
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(entries().empty());
}

TEST_F(DownloadFile, PartialPathThroughALinkToARealFolder) {
  const std::string link = root() + "/Linked";
  ASSERT_EQ(symlink(folder().c_str(), link.c_str()), 0);
  const auto partial = partial_download_path(link);
  ASSERT_TRUE(partial.ok()) << problem_text(partial.error());
  // The path keeps the link as its parent and is not resolved to the link's target.
  EXPECT_EQ(fs::path(*partial).parent_path(), fs::path(link));
  EXPECT_FALSE(has_entry(*partial));
}

struct MissingFolderCase {
  const char* name;
  // Makes what stands in the folder's place under `root`, and gives the folder's path.
  std::string (*make)(const std::string& root);
};

void PrintTo(const MissingFolderCase& row, std::ostream* out) {
  *out << row.name;
}

// DownloadFile already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class MissingFolder : public DownloadFile,
                      public ::testing::WithParamInterface<MissingFolderCase> {};

TEST_P(MissingFolder, IsReportedAsMissing) {
  // The obstacle must stand before the functions are asked. Both have to name the same cause.
  const std::string path = GetParam().make(root());
  EXPECT_EQ(outcome(partial_download_path(path)), outcome(DownloadProblem::FolderMissing));
  EXPECT_EQ(outcome(problem_of_folder(path)), outcome(DownloadProblem::FolderMissing));
}

// The target need not exist, and may even be the link's own path.
std::string link_at(const std::string& target, const std::string& path) {
  EXPECT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MissingFolder,
    ::testing::Values(MissingFolderCase{"missing",
                                        [](const std::string& root) { return root + "/Gone"; }},
                      MissingFolderCase{"regular_file",
                                        [](const std::string& root) {
                                          write_file(root + "/File", "x");
                                          return root + "/File";
                                        }},
                      MissingFolderCase{"under_a_file",
                                        [](const std::string& root) {
                                          // The parent of the path is a regular file, so looking
                                          // it up fails with ENOTDIR and not with ENOENT.
                                          write_file(root + "/File", "x");
                                          return root + "/File/Downloads";
                                        }},
                      MissingFolderCase{"dangling_link",
                                        [](const std::string& root) {
                                          return link_at(root + "/nothing", root + "/Link");
                                        }},
                      MissingFolderCase{"link_to_a_file",
                                        [](const std::string& root) {
                                          write_file(root + "/File", "x");
                                          return link_at(root + "/File", root + "/Link");
                                        }},
                      MissingFolderCase{"link_to_itself",
                                        [](const std::string& root) {
                                          // Following this link fails with ELOOP, an error apart
                                          // from ENOENT and ENOTDIR, and it must still count as a
                                          // missing folder.
                                          return link_at(root + "/Link", root + "/Link");
                                        }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DownloadFile, HealthyFolderTellsNothingMore) {
  // NotSaved is the general answer, given when the folder itself shows no cause for a failure.
  EXPECT_EQ(outcome(problem_of_folder(folder())), outcome(DownloadProblem::NotSaved));
}

TEST_F(DownloadFile, ReadOnlyMount) {
  const std::string out = in_child([&] {
    if (std::string why = enter_private_mounts(); !why.empty()) {
      return skip(why);
    }
    if (std::string why = mount_tmpfs(folder(), MS_RDONLY, "size=64k"); !why.empty()) {
      return skip(why);
    }
    // The child returns a single string, so both answers are joined into one.
    return outcome(partial_download_path(folder())) + " | " + outcome(problem_of_folder(folder()));
  });
  SKIP_IF_MARKED(out);
  EXPECT_EQ(out,
            outcome(DownloadProblem::NotWritable) + " | " + outcome(DownloadProblem::NotWritable));
}

TEST_F(DownloadFile, FullFileSystem) {
  const std::string out = in_child([&] {
    if (std::string why = enter_private_mounts(); !why.empty()) {
      return skip(why);
    }
    if (std::string why = mount_tmpfs(folder(), 0, "size=64k"); !why.empty()) {
      return skip(why);
    }
    const std::string filler = in_folder("filler");
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    // A short write still counts as progress; the loop ends when write fails. A failed open ends
    // it at once, with EBADF.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    // Saved before close, which may change errno.
    const int full = errno;
    close(fd);
    // Any other ending would say nothing about a full file system, so it comes back as plain text
    // that fails the comparison below.
    if (full != ENOSPC) {
      return std::string("filling ended with ") + std::strerror(full);
    }
    return outcome(problem_of_folder(folder()));
  });
  SKIP_IF_MARKED(out);
  EXPECT_EQ(out, outcome(DownloadProblem::NoSpace));
}

TEST_F(DownloadFile, FolderWithoutWritePermission) {
  // 0555 lets everyone list and enter the folder but gives nobody the write bit. Root would write
  // regardless, so the child drops those rights first; other users are held to the bits already.
  fs::permissions(folder(), fs::perms(0555));
  const std::string out = in_child([&] {
    if (geteuid() == 0) {
      if (std::string why = drop_permission_override(); !why.empty()) {
        return skip(why);
      }
    }
    return outcome(partial_download_path(folder())) + " | " + outcome(problem_of_folder(folder()));
  });
  SKIP_IF_MARKED(out);
  EXPECT_EQ(out,
            outcome(DownloadProblem::NotWritable) + " | " + outcome(DownloadProblem::NotWritable));
}

TEST(ProblemOfOsError, Table) {
  // Errors outside the groups for space, rights and a missing folder fall to NotSaved, and so does
  // 0, which is no error at all.
  const struct {
    int error_number;
    DownloadProblem expected;
  } cases[] = {
      {ENOSPC, DownloadProblem::NoSpace},
      {EDQUOT, DownloadProblem::NoSpace},
      {EACCES, DownloadProblem::NotWritable},
      {EPERM, DownloadProblem::NotWritable},
      {EROFS, DownloadProblem::NotWritable},
      {ENOENT, DownloadProblem::FolderMissing},
      {ENOTDIR, DownloadProblem::FolderMissing},
      {EIO, DownloadProblem::NotSaved},
      {ENAMETOOLONG, DownloadProblem::NotSaved},
      {EEXIST, DownloadProblem::NotSaved},
      {0, DownloadProblem::NotSaved},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(problem_of_os_error(c.error_number)), outcome(c.expected))
        << std::strerror(c.error_number);
  }
}

// What stands in the folder before the download is placed.
enum class Kind { File, Folder, LinkToFile, DanglingLink };

struct Existing {
  Kind kind;
  const char* name;
};

// The name asked for, what already stands in the folder, and the name the download must end up
// with.
struct PlaceCase {
  const char* name;
  const char* file_name;
  std::vector<Existing> existing;
  const char* expected;
};

void PrintTo(const PlaceCase& row, std::ostream* out) {
  *out << row.name;
}

// How the partial file gets its name: by a hard link, or, where the file system will not link
// it, by a rename that refuses to replace.
enum class Route { Link, RenameWhereLinkIsRefused };

// The number goes before the last extension, and the lowest free one is taken: with report.pdf and
// report (2).pdf there, the result is report (1).pdf. The extension of archive.tar.gz is .gz,
// giving archive.tar (1).gz, while the leading dot of .profile starts no extension, giving
// .profile (1). Folders and dangling links hold a name just as files do.
std::vector<PlaceCase> place_cases() {
  return {
      {"free", "report.pdf", {}, "report.pdf"},
      {"taken", "report.pdf", {{Kind::File, "report.pdf"}}, "report (1).pdf"},
      {"taken_twice",
       "report.pdf",
       {{Kind::File, "report.pdf"}, {Kind::File, "report (1).pdf"}},
       "report (2).pdf"},
      {"first_gap",
       "report.pdf",
       {{Kind::File, "report.pdf"}, {Kind::File, "report (2).pdf"}},
       "report (1).pdf"},
      {"taken_by_folder", "report.pdf", {{Kind::Folder, "report.pdf"}}, "report (1).pdf"},
      {"taken_by_link", "report.pdf", {{Kind::LinkToFile, "report.pdf"}}, "report (1).pdf"},
      {"taken_by_dangling_link",
       "report.pdf",
       {{Kind::DanglingLink, "report.pdf"}},
       "report (1).pdf"},
      {"numbered_taken_by_dangling_link",
       "report.pdf",
       {{Kind::File, "report.pdf"}, {Kind::DanglingLink, "report (1).pdf"}},
       "report (2).pdf"},
      {"two_extensions", "archive.tar.gz", {{Kind::File, "archive.tar.gz"}}, "archive.tar (1).gz"},
      {"no_extension", "README", {{Kind::File, "README"}}, "README (1)"},
      {"hidden_name", ".profile", {{Kind::File, ".profile"}}, ".profile (1)"},
  };
}

// The state of an entry that must survive the placing untouched.
struct Snapshot {
  // Shows that the entry is still the same one, where equal content could also come from a
  // replacement.
  ino_t inode;
  std::string content;  // a file's bytes, a link's target
};

class PlaceDownload : public DownloadFile,
                      public ::testing::WithParamInterface<std::tuple<PlaceCase, Route>> {
 protected:
  // Elsewhere in the temporary folder, so that links in the folder point out of it.
  std::string outside(const std::string& name) const { return root() + "/" + name; }

  // A failed ASSERT leaves this function but not the test that called it. The content of a file
  // includes its name, so existing files can't be swapped unnoticed.
  void make(const Existing& entry) {
    const std::string path = in_folder(entry.name);
    switch (entry.kind) {
      case Kind::File:
        write_file(path, std::string("existing ") + entry.name);
        break;
      case Kind::Folder:
        fs::create_directory(path);
        break;
      case Kind::LinkToFile:
        write_file(outside("target"), "target");
        ASSERT_EQ(symlink(outside("target").c_str(), path.c_str()), 0);
        break;
      case Kind::DanglingLink:
        ASSERT_EQ(symlink(outside("nothing").c_str(), path.c_str()), 0);
        break;
    }
  }

  // For a link the content is the target path as text, which works for a dangling link too. A
  // folder is known by its inode alone.
  Snapshot snapshot(const Existing& entry) const {
    const std::string path = in_folder(entry.name);
    Snapshot shot{inode_of(path), {}};
    if (entry.kind == Kind::File) {
      shot.content = read_file(path);
    } else if (entry.kind == Kind::LinkToFile || entry.kind == Kind::DanglingLink) {
      shot.content = fs::read_symlink(path).string();
    }
    return shot;
  }
};

TEST_P(PlaceDownload, TakesTheFirstFreeNameAndReplacesNothing) {
  // Not a structured binding: the lambda below takes `row`, which clang 14 does not allow.
  const PlaceCase& row = std::get<0>(GetParam());
  const Route route = std::get<1>(GetParam());
  for (const Existing& entry : row.existing) {
    make(entry);
  }
  std::map<std::string, Snapshot> before;
  for (const Existing& entry : row.existing) {
    before[entry.name] = snapshot(entry);
  }
  const std::string bytes = "the downloaded bytes";
  const std::string partial = written_partial(bytes);
  const ino_t partial_inode = inode_of(partial);

  std::string out;
  if (route == Route::Link) {
    out = outcome(place_download(partial, folder(), row.file_name));
  } else {
    if (geteuid() != 0) {
      GTEST_SKIP() << "needs root to give the partial file to another user";
    }
    // The system refuses to link another user's file that we may not read and write, as a
    // file system without hard links refuses every link.
    ASSERT_EQ(chown(partial.c_str(), 65534, 65534), 0);
    // Mode 0600 shuts out everyone but the new owner, so the child, root without its override
    // rights, may neither read nor write the file.
    ASSERT_EQ(chmod(partial.c_str(), 0600), 0);
    out = in_child([&] {
      if (std::string why = drop_permission_override(); !why.empty()) {
        return skip(why);
      }
      const std::string probe = in_folder("probe");
      // Makes sure that a link is refused with EPERM, so the placing below has to take the other
      // route. errno counts only after a failed link, as || stops at a success; a probe file left
      // by a success does no harm, because the test then skips.
      if (link(partial.c_str(), probe.c_str()) == 0 || errno != EPERM) {
        return skip("links of others' files are not refused here (fs.protected_hardlinks)");
      }
      // A rename needs write permission on the folder, not on the file, so it can still succeed
      // for another user's file.
      return outcome(place_download(partial, folder(), row.file_name));
    });
    SKIP_IF_MARKED(out);
  }

  EXPECT_EQ(out, in_folder(row.expected));
  EXPECT_FALSE(has_entry(partial));
  EXPECT_EQ(read_file(in_folder(row.expected)), bytes);
  // The same inode means that the partial file itself got the name and was not copied.
  EXPECT_EQ(inode_of(in_folder(row.expected)), partial_inode);
  for (const Existing& entry : row.existing) {
    const Snapshot after = snapshot(entry);
    EXPECT_EQ(after.inode, before[entry.name].inode) << entry.name;
    EXPECT_EQ(after.content, before[entry.name].content) << entry.name;
  }
  // Writing through a dangling link would have created its target outside the folder.
  EXPECT_FALSE(has_entry(outside("nothing")));
  std::set<std::string> expected_entries{row.expected};
  for (const Existing& entry : row.existing) {
    expected_entries.insert(entry.name);
  }
  // The exact set also catches leftovers under names that no row expects.
  EXPECT_EQ(entries(), expected_entries);
}

// Each row runs once per route, so the route has to be in the name to keep the names unique.
std::string place_case_name(const ::testing::TestParamInfo<std::tuple<PlaceCase, Route>>& row) {
  const auto& [place, route] = row.param;
  return std::string(place.name) + (route == Route::Link ? "_by_link" : "_by_rename");
}

INSTANTIATE_TEST_SUITE_P(Names, PlaceDownload,
                         ::testing::Combine(::testing::ValuesIn(place_cases()),
                                            ::testing::Values(Route::Link,
                                                              Route::RenameWhereLinkIsRefused)),
                         place_case_name);

TEST_F(DownloadFile, PlacedThroughALinkToTheFolder) {
  const std::string link = root() + "/Linked";
  ASSERT_EQ(symlink(folder().c_str(), link.c_str()), 0);
  const auto partial = partial_download_path(link);
  ASSERT_TRUE(partial.ok());
  write_file(*partial, "bytes");
  // The returned path is built on the link as given, while the file turns up in the real folder
  // behind it.
  EXPECT_EQ(outcome(place_download(*partial, link, "report.pdf")), link + "/report.pdf");
  EXPECT_EQ(entries(), std::set<std::string>{"report.pdf"});
}

TEST_F(DownloadFile, FailedPlacingRemovesThePartialFile) {
  // The first name leads into a subfolder that does not exist. The second has 300 + 4 = 304
  // characters, more than the 255 bytes Linux file systems commonly allow for one name.
  const struct {
    const char* name;
    std::string file_name;
    DownloadProblem expected;
  } cases[] = {
      {"into_a_missing_folder", "missing/report.pdf", DownloadProblem::FolderMissing},
      {"name_too_long", std::string(300, 'n') + ".pdf", DownloadProblem::NotSaved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew in each round, since a failed placing removes it too.
    const std::string partial = written_partial("bytes");
    EXPECT_EQ(outcome(place_download(partial, folder(), c.file_name)), outcome(c.expected));
    EXPECT_TRUE(entries().empty());
  }
}

TEST_F(DownloadFile, DiscardRemovesThePartialFileAndToleratesNone) {
  const std::string partial = written_partial("bytes");
  discard_partial_download(partial);
  EXPECT_TRUE(entries().empty());
  // With nothing left to remove the call must return quietly, so a caller may discard without
  // knowing whether the file is still there.
  discard_partial_download(partial);
  EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace vornik
