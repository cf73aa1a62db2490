// save_download from a service page when no home folder can be found: HOME is unset and the
// user database has no home for this user. This process runs in a mount namespace of its own,
// where a private passwd file (and a name-service configuration that reads only files) stands
// over the system's; needs root, skipped without. HOME is left out of the environment before
// the process has threads; the home comes back through the user database.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/one_test_per_process.hpp"
#include "support/private_session.hpp"
#include "support/program_window.hpp"
#include "support/test_home.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using testing::evaluate_json;
using testing::ProgramWindow;

bool g_private_mounts = false;

struct UserDatabase {
  const char* name;
  const char* passwd;  // the whole passwd file; {uid} stands for this process's user id
};

std::string with_uid(std::string text) {
  std::string uid = std::to_string(getuid());
  for (auto at = text.find("{uid}"); at != std::string::npos; at = text.find("{uid}")) {
    text.replace(at, 5, uid);
  }
  return text;
}

// Only the passwd line changes: names and hosts are still looked up as before.
std::string files_only_name_service() {
  std::ifstream system("/etc/nsswitch.conf");
  std::ostringstream out;
  std::string line;
  while (std::getline(system, line)) {
    if (line.rfind("passwd:", 0) != 0) {
      out << line << '\n';
    }
  }
  out << "passwd: files\n";
  return out.str();
}

std::string bind_over(const std::string& target, const std::string& content,
                      const std::string& folder) {
  std::string source = folder + "/" + std::filesystem::path(target).filename().string();
  std::ofstream(source) << content;
  if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return "mount over " + target + ": " + std::strerror(errno);
  }
  return "";
}

class NoHomeFolder : public ::testing::TestWithParam<UserDatabase> {
 protected:
  void SetUp() override {
    if (!g_private_mounts) {
      GTEST_SKIP() << "needs a private mount namespace (root)";
    }
    std::string folder = program.home() + "/.user-database";
    std::filesystem::create_directory(folder);
    for (auto [target, content] :
         {std::pair<std::string, std::string>{"/etc/nsswitch.conf", files_only_name_service()},
          {"/etc/passwd", with_uid(GetParam().passwd)}}) {
      std::string error = bind_over(target, content, folder);
      ASSERT_EQ(error, "");
    }
  }

  void TearDown() override {
    umount("/etc/passwd");
    umount("/etc/nsswitch.conf");
  }

  std::string save(const std::string& name) {
    auto reply = evaluate_json(program.view(),
                               "try { return 'resolved: ' + await __SHELL_INTERNALS__.invoke("
                               "'save_download', {name: '" +
                                   name +
                                   "', data: btoa('content')}); }"
                                   " catch (error) { return 'rejected: ' + error; }");
    return reply.value_or("no answer");
  }

  ProgramWindow program;
};

TEST_P(NoHomeFolder, SaveIsAnsweredWithUnknownPathAndWritesNothing) {
  // What the program's own lookup will see.
  errno = 0;
  const passwd* entry = getpwuid(getuid());
  EXPECT_TRUE(entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] == '\0');
  ASSERT_EQ(std::getenv("HOME"), nullptr);

  ASSERT_TRUE(program.load_html("<p>service</p>", program.primary_url()));
  EXPECT_EQ(save("report.txt"), "\"rejected: unknown path\"");
  // Invalid content is still answered with the decoder's message first.
  auto bad = evaluate_json(program.view(),
                           "try { await __SHELL_INTERNALS__.invoke('save_download',"
                           " {name: 'x', data: 'Q'}); return 'resolved'; }"
                           " catch (error) { return error; }");
  EXPECT_EQ(bad, "\"Invalid input length: 1\"");
  EXPECT_TRUE(std::filesystem::is_empty(program.downloads()));

  // The window is unharmed, and once there is a home again, saving works.
  EXPECT_EQ(evaluate_json(program.view(),
                          "return await __SHELL_INTERNALS__.invoke('open_external',"
                          " {url: 'https://still.test/'});"),
            "null");
  umount("/etc/passwd");
  ASSERT_EQ(
      bind_over("/etc/passwd", with_uid("root:x:{uid}:0:root:" + program.home() + ":/bin/sh\n"),
                program.home() + "/.user-database"),
      "");
  EXPECT_EQ(save("report.txt"), "\"resolved: " + program.downloads() + "/report.txt\"");
}

INSTANTIATE_TEST_SUITE_P(
    UserDatabases, NoHomeFolder,
    ::testing::Values(UserDatabase{"EntryWithEmptyHome", "root:x:{uid}:0:root::/bin/sh\n"},
                      UserDatabase{"NoEntryForTheUser",
                                   "nobody:x:65534:65534:nobody:/nonexistent:/bin/false\n"}),
    [](const ::testing::TestParamInfo<UserDatabase>& row) { return row.param.name; });

}  // namespace
}  // namespace vornik

// LeakSanitizer's thread-stopping tracer dies now and then in this process at exit, after the
// tests have passed (a private mount namespace whose user database lacks the user). Every other
// WebKit test binary checks the same program code for leaks; this one skips the check.
extern "C" int __lsan_is_turned_off();
extern "C" int __lsan_is_turned_off() {
  return 1;
}

int main(int argc, char** argv) {
  return vornik::testing::run_tests_one_per_process(argc, argv, [] {
    // While the process has one thread, so that every thread shares the namespace.
    vornik::g_private_mounts = unshare(CLONE_NEWNS) == 0 &&
                               mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    vornik::testing::start_private_display();
    vornik::testing::start_private_session_bus();
    vornik::testing::make_test_home(vornik::testing::HomeVariable::unset);
    gtk_init();
  });
}
