#include "downloads/download_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#include "commands/download_paths.hpp"
#include "commands/file_names.hpp"

namespace vornik {
namespace {

// Fewer free blocks than this and a failed write is taken for a full disk.
constexpr fsblkcnt_t kNearlyFullBlocks = 16;

// How often a fresh hidden name is drawn before giving up; a clash at all is already unlikely.
constexpr int kPartialNameAttempts = 16;

// Whether the folder exists and is a folder, following symbolic links.
bool is_folder(const std::string& folder, int& error_number) {
  struct stat status;
  if (stat(folder.c_str(), &status) != 0) {
    error_number = errno;
    return false;
  }
  error_number = ENOTDIR;
  return S_ISDIR(status.st_mode);
}

// A folder that is gone, is a file, or is a link to nothing or to itself.
bool means_folder_missing(int error_number) {
  return error_number == ENOENT || error_number == ENOTDIR || error_number == ELOOP;
}

bool is_read_only_mount(const std::string& folder) {
  struct statvfs info;
  return statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

// Creating an entry needs both writing and searching the folder.
bool may_create_in(const std::string& folder) {
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string partial_name() {
  std::random_device source;
  const std::uint64_t bits = (std::uint64_t{source()} << 32) | source();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = ".vornik-";
  for (int shift = 44; shift >= 0; shift -= 4) {
    name.push_back(kHex[(bits >> shift) & 0xf]);
  }
  name.append(".part");
  return name;
}

bool lacks_hard_links(int error_number) {
  return error_number == EPERM || error_number == ENOTSUP || error_number == EOPNOTSUPP ||
         error_number == EXDEV;
}

enum class Placement { Link, RenameNoReplace };

// Gives the partial file the candidate's name unless an entry of that name exists: a hard link
// where the file system has them, else a rename that refuses to replace. Gives 0 or errno.
int place_as(const std::string& partial, const std::string& candidate, Placement& placement) {
  if (placement == Placement::Link) {
    if (link(partial.c_str(), candidate.c_str()) == 0) {
      discard_partial_download(partial);
      return 0;
    }
    if (!lacks_hard_links(errno)) {
      return errno;
    }
    placement = Placement::RenameNoReplace;
  }
  if (renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  return errno;
}

}  // namespace

std::string downloads_folder(std::string_view home) {
  return join_path(home, "Downloads");
}

Result<std::string, DownloadProblem> partial_download_path(std::string_view folder_view) {
  const std::string folder(folder_view);
  int error_number = 0;
  if (!is_folder(folder, error_number)) {
    return fail(means_folder_missing(error_number) ? DownloadProblem::FolderMissing
                                                   : problem_of_os_error(error_number));
  }
  // A read-only mount refuses root too, whatever the permission bits say.
  if (!may_create_in(folder) || is_read_only_mount(folder)) {
    return fail(DownloadProblem::NotWritable);
  }
  for (int attempt = 0; attempt < kPartialNameAttempts; ++attempt) {
    std::string path = join_path(folder, partial_name());
    struct stat status;
    if (lstat(path.c_str(), &status) == 0) {
      continue;
    }
    if (errno != ENOENT) {
      return fail(problem_of_os_error(errno));
    }
    return path;
  }
  return fail(DownloadProblem::NotSaved);
}

Result<std::string, DownloadProblem> place_download(const std::string& partial,
                                                    std::string_view folder,
                                                    std::string_view file_name) {
  const StemAndExtension parts = split_file_name(file_name);
  Placement placement = Placement::Link;
  std::uint64_t number = 0;
  for (;;) {
    // Only a start: a dangling symbolic link has no status but still holds its name, and
    // another program may take a name at any moment; EEXIST covers both.
    const DownloadCandidate candidate =
        first_free_candidate(folder, file_name, parts.stem, parts.extension, number);
    const int error_number = place_as(partial, candidate.path, placement);
    if (error_number == 0) {
      return candidate.path;
    }
    if (error_number != EEXIST) {
      discard_partial_download(partial);
      return fail(problem_of_os_error(error_number));
    }
    number = candidate.number + 1;
  }
}

void discard_partial_download(const std::string& partial) {
  // Nothing to be done when it cannot be removed; the name is hidden and of our own.
  (void)unlink(partial.c_str());
}

DownloadProblem problem_of_os_error(int error_number) {
  switch (error_number) {
    case ENOSPC:
    case EDQUOT:
      return DownloadProblem::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
      return DownloadProblem::NotWritable;
    case ENOENT:
    case ENOTDIR:
      return DownloadProblem::FolderMissing;
    default:
      return DownloadProblem::NotSaved;
  }
}

DownloadProblem problem_of_folder(std::string_view folder_view) {
  const std::string folder(folder_view);
  int error_number = 0;
  if (!is_folder(folder, error_number)) {
    return means_folder_missing(error_number) ? DownloadProblem::FolderMissing
                                              : problem_of_os_error(error_number);
  }
  struct statvfs info;
  if (statvfs(folder.c_str(), &info) == 0) {
    if ((info.f_flag & ST_RDONLY) != 0) {
      return DownloadProblem::NotWritable;
    }
    // Out of inodes fails a write as a full disk does; some file systems report no inode count.
    if (info.f_bavail < kNearlyFullBlocks || (info.f_files != 0 && info.f_favail == 0)) {
      return DownloadProblem::NoSpace;
    }
  }
  if (!may_create_in(folder)) {
    return DownloadProblem::NotWritable;
  }
  return DownloadProblem::NotSaved;
}

}  // namespace vornik
