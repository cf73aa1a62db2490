// Failures of the system reach the page as its own text. Mount and privilege changes happen
// in a child process with a mount namespace of its own, so they work as root (where permission
// bits alone do not stop anything) and leave the machine as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands/download_saving.hpp"
#include "deferring_file_system.hpp"
#include "encode.hpp"
#include "support/private_mounts.hpp"
#include "temp_home.hpp"

namespace vornik {
namespace {

using testing::enter_private_mounts;
using testing::in_child;
using testing::TempHome;

std::string mount_tmpfs(const std::string& at, unsigned long flags, const char* options) {
  if (mount("tmpfs", at.c_str(), "tmpfs", flags, options) != 0) {
    return std::string("mount tmpfs: ") + std::strerror(errno);
  }
  return {};
}

// Root passes permission bits by its capabilities; without them it is held to the bits too.
void drop_permission_override() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) {
    return;
  }
  data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  syscall(SYS_capset, &header, data);
}

constexpr std::string_view skip_mark = "skip: ";

class SystemErrors : public ::testing::Test {
 protected:
  SystemErrors() { services.home = home.path(); }

  std::string outcome(std::string_view name, std::string_view data) {
    auto result = save_download(services.handle(), name, data);
    return result ? *result : "error: " + result.error();
  }

  TempHome home;
  testing::FakeServices services{testing::test_context()};
};

#define SKIP_IF_MARKED(out)                         \
  if ((out).rfind(skip_mark, 0) == 0) {             \
    GTEST_SKIP() << (out).substr(skip_mark.size()); \
  }

TEST_F(SystemErrors, ReadOnlyFolder) {
  const std::string out = in_child([&] {
    if (std::string why = enter_private_mounts(); !why.empty()) {
      return std::string(skip_mark) + why;
    }
    if (std::string why = mount_tmpfs(home.downloads(), MS_RDONLY, "size=64k"); !why.empty()) {
      return std::string(skip_mark) + why;
    }
    return outcome("report.pdf", "QUJD");
  });
  SKIP_IF_MARKED(out);
  EXPECT_EQ(out, "error: Read-only file system (os error 30)");
}

TEST_F(SystemErrors, FolderWithoutWritePermission) {
  std::filesystem::permissions(home.downloads(), std::filesystem::perms(0555));
  const std::string out = in_child([&] {
    if (geteuid() == 0) {
      drop_permission_override();
    }
    return outcome("report.pdf", "QUJD");
  });
  EXPECT_EQ(out, "error: Permission denied (os error 13)");
  std::filesystem::permissions(home.downloads(), std::filesystem::perms(0755));
  EXPECT_TRUE(home.entries().empty());
}

TEST_F(SystemErrors, NameTooLongForTheFileSystem) {
  EXPECT_EQ(outcome(std::string(300, 'n') + ".txt", "QUJD"),
            "error: File name too long (os error 36)");
  EXPECT_TRUE(home.entries().empty());
}

// The disk fills in the middle of the write: the answer is the system's text and the partly
// written file is gone again, so it cannot pass for the download.
TEST_F(SystemErrors, FullDiskLeavesNothingBehind) {
  const std::string data = testing::encode_base64(std::string(1 << 20, 'z'));
  const std::string out = in_child([&] {
    if (std::string why = enter_private_mounts(); !why.empty()) {
      return std::string(skip_mark) + why;
    }
    if (std::string why = mount_tmpfs(home.downloads(), 0, "size=64k"); !why.empty()) {
      return std::string(skip_mark) + why;
    }
    std::string answer = outcome("big.bin", data);
    return answer + " | left: " + std::to_string(home.entries().size());
  });
  SKIP_IF_MARKED(out);
  EXPECT_EQ(out, "error: No space left on device (os error 28) | left: 0");
}

// A file system that takes every write and fails only at the close, as network file systems
// and quotas can: the close's error is the answer and the file is removed. With no error at the
// close the same road saves the file.
TEST_F(SystemErrors, ErrorAtTheCloseIsAnsweredAndTheFileRemoved) {
  struct Case {
    int error_at_close;
    std::string expected;
  };
  const Case cases[] = {
      {EIO, "error: Input/output error (os error 5) | written 3, closed, removed"},
      {EDQUOT, "error: Disk quota exceeded (os error 122) | written 3, closed, removed"},
      {ENOSPC, "error: No space left on device (os error 28) | written 3, closed, removed"},
      {0, home.in_downloads("report.pdf") + " | written 3, closed, kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_at_close);
    const std::string out = in_child([&] {
      if (std::string why = enter_private_mounts(); !why.empty()) {
        return std::string(skip_mark) + why;
      }
      testing::DeferringFileSystem file_system(c.error_at_close);
      if (std::string why = file_system.mount_on(home.downloads()); !why.empty()) {
        return std::string(skip_mark) + why;
      }
      std::string answer = outcome("report.pdf", "QUJD");
      const auto files = file_system.files();
      if (files.size() != 1 || files.count("report.pdf") == 0) {
        return answer + " | files: " + std::to_string(files.size());
      }
      const auto& file = files.at("report.pdf");
      return answer + " | written " + std::to_string(file.bytes_written) +
             (file.closed ? ", closed" : ", open") + (file.removed ? ", removed" : ", kept");
    });
    SKIP_IF_MARKED(out);
    EXPECT_EQ(out, c.expected);
  }
}

// No size is refused up front; content that does not fit in the memory left is answered, not
// fatal.
TEST_F(SystemErrors, ContentLargerThanTheMemoryLeft) {
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer needs more address space than this test leaves";
#endif
#endif
  const std::string data(std::size_t{64} << 20, 'A');
  const std::string out = in_child([&] {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                         (rlim_t{16} << 20);
    const rlimit address_space{limit, limit};
    if (setrlimit(RLIMIT_AS, &address_space) != 0) {
      return std::string(skip_mark) + "setrlimit: " + std::strerror(errno);
    }
    return outcome("big.bin", data);
  });
  SKIP_IF_MARKED(out);
  EXPECT_EQ(out, "error: Cannot allocate memory (os error 12)");
  EXPECT_TRUE(home.entries().empty());
}

}  // namespace
}  // namespace vornik
