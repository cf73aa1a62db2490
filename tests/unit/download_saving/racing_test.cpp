// Other programs may create entries in the download folder at any moment, between our check of
// a name and our creation of it. Nothing anybody created may ever be replaced.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "commands/download_paths.hpp"
#include "commands/download_saving.hpp"
#include "encode.hpp"
#include "temp_home.hpp"

namespace vornik {
namespace {

using testing::read_file;
using testing::TempHome;

constexpr int rivals = 3;
constexpr int files_per_rival = 150;
constexpr int saves = 150;

// Another program that picks names the way a save does (first free number, then creation only
// where absent) and so keeps creating exactly the names a save is about to take. Reports each
// name it created, one a line.
[[noreturn]] void run_rival(const TempHome& home, int rival, int start_fd, int report_fd) {
  char go;
  if (read(start_fd, &go, 1) != 1) {
    _exit(2);
  }
  std::string report;
  for (int created = 0; created < files_per_rival;) {
    const std::string path =
        first_free_candidate(home.downloads(), "race.bin", "race", ".bin", 0).path;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      continue;
    }
    const std::string mark = "rival " + std::to_string(rival);
    if (write(fd, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) {
      _exit(3);
    }
    close(fd);
    report += path + "\n";
    ++created;
  }
  if (write(report_fd, report.data(), report.size()) != static_cast<ssize_t>(report.size())) {
    _exit(4);
  }
  _exit(0);
}

TEST(RacingPrograms, NoFileIsEverOverwritten) {
  TempHome home;
  testing::FakeServices services(testing::test_context());
  services.home = home.path();

  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  std::vector<int> reports;
  for (int r = 0; r < rivals; ++r) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(start[1]);
      close(report[0]);
      run_rival(home, r, start[0], report[1]);
    }
    close(report[1]);
    children.push_back(pid);
    reports.push_back(report[0]);
  }
  close(start[0]);
  const std::string go(rivals, 'g');
  ASSERT_EQ(write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
  close(start[1]);

  std::map<std::string, std::string> claimed;  // path -> what its creator wrote
  for (int k = 0; k < saves; ++k) {
    const std::string content = "ours " + std::to_string(k);
    auto saved = save_download(services.handle(), "race.bin", testing::encode_base64(content));
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_TRUE(claimed.emplace(*saved, content).second) << "answered twice: " << *saved;
  }
  for (int r = 0; r < rivals; ++r) {
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = read(reports[r], buffer, sizeof buffer)) > 0) {
      report.append(buffer, static_cast<std::size_t>(n));
    }
    close(reports[r]);
    int status = 0;
    waitpid(children[r], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (std::size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos;
         at = end + 1) {
      const std::string path = report.substr(at, end - at);
      EXPECT_TRUE(claimed.emplace(path, "rival " + std::to_string(r)).second)
          << "created by two: " << path;
    }
  }

  EXPECT_EQ(home.entries().size(), claimed.size());
  for (const auto& [path, content] : claimed) {
    EXPECT_EQ(read_file(path), content) << path;
  }
}

}  // namespace
}  // namespace vornik
