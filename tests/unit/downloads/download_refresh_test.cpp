/*
 * Checks two decisions about downloads, each as a table of rows run through one test body: how
 * long to wait before the next refresh, and which problem to report once the engine has given up
 * on a file. The rows share no state. What the functions decide on is passed in, and for the
 * second that includes the path of a folder that does not exist.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "downloads/download_refresh.hpp"
#include "downloads/engine_failure.hpp"

namespace vornik {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// An empty wait means refresh now. Zero milliseconds is a different answer: some time is left, but
// less than a millisecond.
struct RefreshCase {
  const char* name;
  microseconds since_last;
  std::optional<milliseconds> wait;
};

class DownloadRefresh : public testing::TestWithParam<RefreshCase> {};

// The interval is 150 ms, and what is left of it is cut down to whole milliseconds: 100,400
// microseconds after the last refresh leave 49,600, which gives 49 ms.
TEST_P(DownloadRefresh, AFewTimesASecond) {
  EXPECT_EQ(download_refresh_wait(GetParam().since_last), GetParam().wait);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadRefresh,
    testing::Values(RefreshCase{"LongAgoIsNow", microseconds(10'000'000), std::nullopt},
                    RefreshCase{"ExactlyTheIntervalIsNow", microseconds(150'000), std::nullopt},
                    RefreshCase{"JustBeforeWaitsUnderAMillisecond", microseconds(149'999),
                                milliseconds(0)},
                    RefreshCase{"JustNowWaitsTheWholeInterval", microseconds(0), milliseconds(150)},
                    RefreshCase{"PartWayWaitsTheRest", microseconds(100'400), milliseconds(49)}),
    [](const auto& test_case) { return test_case.param.name; });

// An empty problem means there is nothing to report, as after a cancel by the user. A known
// problem, where a row has one, is expected back unchanged whatever the failure was.
struct FailureCase {
  const char* name;
  std::optional<DownloadProblem> known;
  EngineFailure failure;
  bool out_of_space;
  std::optional<DownloadProblem> problem;
};

class EngineFailureProblem : public testing::TestWithParam<FailureCase> {};

TEST_P(EngineFailureProblem, SaysWhyTheFileWasNotSaved) {
  // A folder that is not there: what the folder tells is that it is missing.
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / "no-such-downloads-folder";
  // The folder is missing in every row, yet only a Destination failure without a full disk reports
  // it. The other rows thus also show that a cancel, a stopped transfer, a full disk and a known
  // problem come before the state of the folder.
  EXPECT_EQ(problem_after_engine_failure(GetParam().known, GetParam().failure,
                                         GetParam().out_of_space, folder.string()),
            GetParam().problem);
}

// The row's name becomes part of the test's name, so it must be unique here and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineFailureProblem,
    testing::Values(FailureCase{"TheUserCancelled", std::nullopt, EngineFailure::CancelledByUser,
                                false, std::nullopt},
                    FailureCase{"TheTransferStopped", std::nullopt, EngineFailure::Transfer, false,
                                DownloadProblem::Interrupted},
                    FailureCase{"AFullDisk", std::nullopt, EngineFailure::Destination, true,
                                DownloadProblem::NoSpace},
                    FailureCase{"TheFolderTellsOtherwise", std::nullopt, EngineFailure::Destination,
                                false, DownloadProblem::FolderMissing},
                    // Said before any byte was fetched; the cancel that followed changes nothing.
                    FailureCase{"AKnownProblemStandsOverACancel", DownloadProblem::NotWritable,
                                EngineFailure::CancelledByUser, false,
                                DownloadProblem::NotWritable},
                    FailureCase{"AKnownProblemStandsOverAFullDisk", DownloadProblem::FolderMissing,
                                EngineFailure::Destination, true, DownloadProblem::FolderMissing}),
    [](const auto& test_case) { return test_case.param.name; });

}  // namespace
}  // namespace vornik
