#include "commands/download_writing.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "commands/download_paths.hpp"
#include "commands/os_error.hpp"

namespace vornik {
namespace {

constexpr std::string_view short_write_text = "failed to write whole buffer";

// Writes of this size at most: the file system then makes the file's page cache of small blocks,
// which the system most often has ready, rather than of huge pages that may first have to be
// found and cleared, which made a 50 MiB write take several times as long.
constexpr std::size_t write_step = std::size_t{1} << 20;

Status<std::string> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), std::min(bytes.size(), write_step));
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return fail(os_error_text(errno));
    }
    if (written == 0) {
      return fail(std::string(short_write_text));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return Ok{};
}

}  // namespace

Result<std::string, std::string> write_new_download(std::string_view folder,
                                                    std::string_view file_name,
                                                    std::string_view stem,
                                                    std::string_view extension,
                                                    std::string_view bytes) {
  std::uint64_t number = 0;
  for (;;) {
    DownloadCandidate candidate = first_free_candidate(folder, file_name, stem, extension, number);
    int fd;
    do {
      fd = open(candidate.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == EEXIST) {
        number = candidate.number + 1;
        continue;
      }
      return fail(os_error_text(errno));
    }
    Status<std::string> written = write_all(fd, bytes);
    // Nothing is forced to disk, but network and FUSE file systems and quotas report a write
    // that failed only at the close.
    if (close(fd) != 0 && written) {
      written = fail(os_error_text(errno));
    }
    if (!written) {
      // The file is ours, made by this call: a partly written one would pass for the download.
      unlink(candidate.path.c_str());
      return fail(std::move(written).error());
    }
    return std::move(candidate.path);
  }
}

}  // namespace vornik
