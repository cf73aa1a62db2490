// A thousand open_external and two hundred save_download calls fired at once from a service
// page: each promise settles exactly once with its own answer, no file is overwritten, every
// name is unique, and the window goes on answering meanwhile. The figures are the load
// benchmark's (tests/bench/load); nothing here is timed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "load_burst.hpp"
#include "support/program_window.hpp"

namespace vornik {
namespace {

using testing::BurstPlan;
using testing::ProgramWindow;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(Load, ManyCallsAtOnceEachSettleOnceAndNothingIsOverwritten) {
  ProgramWindow program;
  // Already there before the burst: must come out untouched.
  const std::string before = "written before the burst\n";
  std::ofstream(program.downloads() + "/report.txt") << before;
  std::filesystem::create_directory(program.downloads() + "/report (3).txt");

  BurstPlan plan;
  auto outcome = testing::run_burst(program, plan);
  ASSERT_FALSE(outcome.failure) << *outcome.failure;

  EXPECT_EQ(outcome.settled, 1200);
  EXPECT_EQ(outcome.settled_not_once, 0);
  EXPECT_EQ(outcome.opens_resolved_null, 1000);
  EXPECT_THAT(outcome.save_errors, ::testing::IsEmpty());

  // The window answered throughout: every probe, and the page's own timer kept running.
  EXPECT_EQ(outcome.probes_unanswered, 0);
  EXPECT_GT(outcome.probes, 0);
  EXPECT_GT(outcome.timer_ticks, 0);

  // Each save answered with a path of its own holding its own content.
  ASSERT_EQ(outcome.save_paths.size(), 200u);
  std::set<std::string> unique(outcome.save_paths.begin(), outcome.save_paths.end());
  EXPECT_EQ(unique.size(), 200u);
  for (std::size_t j = 0; j < outcome.save_paths.size(); ++j) {
    SCOPED_TRACE(outcome.save_paths[j]);
    std::filesystem::path path(outcome.save_paths[j]);
    EXPECT_EQ(path.parent_path(), std::filesystem::path(program.downloads()));
    EXPECT_EQ(read_file(path), testing::burst_save_content(static_cast<int>(j), plan.save_bytes));
  }
  // The names are the numbered ones, in order, around the entries that were there.
  std::set<std::string> expected_names;
  for (int n = 1; expected_names.size() < 200; ++n) {
    if (n != 3) {
      expected_names.insert("report (" + std::to_string(n) + ").txt");
    }
  }
  std::set<std::string> names;
  for (const auto& path : outcome.save_paths) {
    names.insert(std::filesystem::path(path).filename().string());
  }
  EXPECT_EQ(names, expected_names);
  EXPECT_EQ(read_file(program.downloads() + "/report.txt"), before);
  EXPECT_TRUE(std::filesystem::is_directory(program.downloads() + "/report (3).txt"));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(program.downloads())) {
    ++entries;
  }
  EXPECT_EQ(entries, 202u);

  // Every URL reached the default handler once.
  ASSERT_TRUE(outcome.all_handed_out);
  std::map<std::string, int> handed;
  for (const auto& url : program.handed_out()) {
    ++handed[url];
  }
  EXPECT_EQ(handed.size(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(handed[testing::burst_open_url(i)], 1) << i;
  }
}

}  // namespace
}  // namespace vornik
