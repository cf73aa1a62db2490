/*
 * Runs the selected tests one after another, each in a forked child with its own set-up, and sums
 * up their exit statuses. The names come from a first child that only lists the tests, so the
 * parent stays free of test state. Listing, an empty selection and a single test are handled in
 * this process without a further fork.
 */
#include "support/one_test_per_process.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace vornik::testing {
namespace {

// Cuts the parameter note that a listing may append: "Sum/0  # GetParam() = 3" becomes "Sum/0".
// Without a note, find gives npos and the whole line is kept.
std::string before_comment(const std::string& line) {
  std::string text = line.substr(0, line.find("  #"));
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
  }
  return text;
}

// The full names of the tests that the flags select, as the test list names them:
// "Suite." lines, each followed by its "  Test" lines.
std::vector<std::string> selected_tests() {
  // In a child, so that this process never runs the tests itself.
  const std::string listing = in_child([] {
    ::testing::GTEST_FLAG(list_tests) = true;
    ::testing::internal::CaptureStdout();
    const int listed = RUN_ALL_TESTS();
    std::string out = ::testing::internal::GetCapturedStdout();
    return listed == 0 ? out : std::string();
  });
  std::vector<std::string> names;
  std::istringstream lines(listing);
  std::string line, suite;
  while (std::getline(lines, line)) {
    if (line.rfind("  ", 0) == 0) {
      // After the line "Math.", the line "  Adds" gives "Math.Adds", which serves unchanged as a
      // filter.
      names.push_back(suite + before_comment(line.substr(2)));
    } else if (!line.empty()) {
      suite = before_comment(line);
    }
  }
  return names;
}

}  // namespace

int run_tests_one_per_process(int argc, char** argv, const std::function<void()>& set_up) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) {
    return RUN_ALL_TESTS();
  }
  const std::vector<std::string> names = selected_tests();
  if (names.empty()) {
    return RUN_ALL_TESTS();
  }
  if (names.size() == 1) {
    set_up();
    return RUN_ALL_TESTS();
  }
  std::vector<std::string> failed;
  for (const std::string& name : names) {
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      ::testing::GTEST_FLAG(filter) = name;
      set_up();
      // Exiting here keeps the child out of the parent's loop and still runs exit handlers
      // registered during set-up.
      std::exit(RUN_ALL_TESTS());
    }
    int status = 0;
    // A child ended by a signal, such as an abort, has no exit status and counts as failed too.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      failed.push_back(name);
    }
  }
  std::printf("[==========] %zu tests, each in a process of its own: %zu failed\n", names.size(),
              failed.size());
  for (const std::string& name : failed) {
    std::printf("[  FAILED  ] %s\n", name.c_str());
  }
  return failed.empty() ? 0 : 1;
}

}  // namespace vornik::testing
