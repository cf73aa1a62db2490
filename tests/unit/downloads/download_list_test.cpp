// The downloads panel's model: which rows show and when, their texts, the launcher's progress,
// the times to look again and the question on closing. Time is passed in; nothing waits.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "downloads/download_list.hpp"
#include "downloads/download_texts.hpp"

namespace vornik {
namespace {

using std::chrono::milliseconds;
using Actions = std::vector<DownloadAction>;

// Sizes are decimal, so 200 * kMB is 200'000'000, which the size table at the end prints as "200
// MB".
constexpr std::uint64_t kMB = 1000 * 1000;

// Test times count from the start of a story. The base puts at(0) a thousand seconds after the
// clock's epoch, so a default-constructed time_point cannot pass for a time used in a test.
DownloadClock::time_point at(milliseconds since_start) {
  return DownloadClock::time_point{} + milliseconds{1'000'000} + since_start;
}

// Keeps the panel's order, so comparing the result checks which rows show and in what order at
// once. A hidden panel without rows gives an empty vector.
std::vector<DownloadId> row_ids(const DownloadPanel& panel) {
  std::vector<DownloadId> ids;
  for (const auto& row : panel.rows)
    ids.push_back(row.id);
  return ids;
}

std::vector<DownloadPhase> row_phases(const DownloadPanel& panel) {
  std::vector<DownloadPhase> phases;
  for (const auto& row : panel.rows)
    phases.push_back(row.phase);
  return phases;
}

// What the list looks like from outside, to check that an ignored call changed nothing.
struct Snapshot {
  DownloadPanel panel;
  LauncherProgress launcher;
  std::optional<DownloadClock::time_point> next;
  std::vector<DownloadId> running;
  // Compares member by member, so a change in any one of the four answers makes two snapshots
  // differ.
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Asks everything for the same moment. Two snapshots can be compared only if both were taken with
// the same `now`, because stalls, lingering and the next change depend on it even when no call was
// made in between.
Snapshot snapshot(const DownloadList& list, DownloadClock::time_point now) {
  return {list.panel(now), list.launcher(now), list.next_change(now), list.running_ids()};
}

// Ids count up from 1, so 0 belongs to no download. IgnoresUnknownIds relies on that when it
// passes 0.
TEST(DownloadList, GivesIdsInOrderStartingAtOne) {
  DownloadList list;
  EXPECT_EQ(list.start("a", std::nullopt, at(milliseconds{0})), 1u);
  EXPECT_EQ(list.start("b", std::nullopt, at(milliseconds{0})), 2u);
  EXPECT_EQ(list.start("c", std::nullopt, at(milliseconds{0})), 3u);
  EXPECT_EQ(list.running(), 3u);
  EXPECT_EQ(list.running_ids(), (std::vector<DownloadId>{1, 2, 3}));
}

TEST(DownloadList, ARunningDownloadShowsOnceItHasRunASecond) {
  DownloadList list;
  const auto id = list.start("report.pdf", 200 * kMB, at(milliseconds{0}));
  // Checks both sides of the limit: at 999 ms the panel equals an empty one, at exactly 1000 ms
  // the row is there.
  EXPECT_EQ(list.panel(at(milliseconds{999})), DownloadPanel{});
  const auto panel = list.panel(at(milliseconds{1000}));
  EXPECT_TRUE(panel.visible);
  ASSERT_EQ(panel.rows.size(), 1u);
  EXPECT_EQ(panel.rows[0].id, id);
  EXPECT_EQ(panel.rows[0].phase, DownloadPhase::Running);
  EXPECT_EQ(panel.rows[0].title, "report.pdf");
  EXPECT_EQ(panel.rows[0].actions, Actions{DownloadAction::Cancel});
}

TEST(DownloadList, AQuickDownloadShowsOnlyHowItEnded) {
  DownloadList list;
  const auto id = list.start("report.pdf", 1000, at(milliseconds{0}));
  // All bytes have come, but the download still counts as running until saved() is called, so the
  // panel stays hidden at 400 ms.
  list.progress(id, 1000, 1000, at(milliseconds{300}));
  EXPECT_FALSE(list.panel(at(milliseconds{400})).visible);
  list.saved(id, "/home/u/Downloads/report.pdf", at(milliseconds{500}));
  // An ended row shows at once, without waiting for the one-second mark. The second time lies past
  // that mark, where a download still taken for running would show a Running row instead.
  for (const auto now : {milliseconds{500}, milliseconds{1500}}) {
    const auto panel = list.panel(at(now));
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(row_phases(panel), std::vector<DownloadPhase>{DownloadPhase::Saved});
  }
}

// A row's place comes from when its download started, not from when the row first appeared.
// `quick` is on screen first, yet `slow` goes in above it later.
TEST(DownloadList, QuickAndSlowDownloadsKeepTheirStartOrder) {
  DownloadList list;
  const auto slow = list.start("slow.iso", std::nullopt, at(milliseconds{0}));
  const auto quick = list.start("quick.txt", 10, at(milliseconds{100}));
  const auto late = list.start("late.zip", std::nullopt, at(milliseconds{900}));
  list.saved(quick, "/d/quick.txt", at(milliseconds{200}));
  // At 500 ms `slow` has run for only half a second and `late` has not begun, so the ended `quick`
  // is alone.
  EXPECT_EQ(row_ids(list.panel(at(milliseconds{500}))), (std::vector<DownloadId>{quick}));
  EXPECT_EQ(row_ids(list.panel(at(milliseconds{1000}))), (std::vector<DownloadId>{slow, quick}));
  // `late` started at 900 ms and so appears at 900 + 1000 = 1900 ms.
  EXPECT_EQ(row_ids(list.panel(at(milliseconds{1900}))),
            (std::vector<DownloadId>{slow, quick, late}));
}

// Names each case of a table after its `name`.
struct CaseName {
  // Works for any case type with a `name` member. GoogleTest needs these names to be unique within
  // a suite and made of letters and digits, which is why the cases are named in one run of words.
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
    return test.param.name;
  }
};
constexpr CaseName case_name;

// One running download and the row expected for it. `now` must be at least 1000 ms after the
// start, or there is no row to check.
struct RunningCase {
  const char* name;
  // Used only when `bytes_at` is set; otherwise progress() is not called and the row must show 0
  // bytes.
  std::uint64_t received;
  std::optional<std::uint64_t> total;
  // When the bytes came; nothing when none came since the start at 0.
  std::optional<milliseconds> bytes_at;
  milliseconds now;
  const char* detail;
  // Nothing when the total is unknown or zero, since no share can be worked out then.
  std::optional<double> fraction;
  bool stalled;
};

class RunningRow : public ::testing::TestWithParam<RunningCase> {};

// Plays one case: start at 0, at most one progress call, then one look at the panel. With no
// progress call the stall is timed from the start instead of from the last bytes.
TEST_P(RunningRow, ShowsWhatArrivedAndWhetherItStalled) {
  const auto& c = GetParam();
  DownloadList list;
  const auto id = list.start("file.bin", c.total, at(milliseconds{0}));
  if (c.bytes_at)
    list.progress(id, c.received, c.total, at(*c.bytes_at));
  const auto panel = list.panel(at(c.now));
  // ASSERT leaves the test here if the row is missing, so rows[0] below is not read from an empty
  // vector.
  ASSERT_EQ(panel.rows.size(), 1u);
  const auto& row = panel.rows[0];
  EXPECT_EQ(row.detail, c.detail);
  EXPECT_EQ(row.stalled, c.stalled);
  // Must be an ASSERT: after it, a fraction expected by the case is known to exist in the row, so
  // the dereference below is valid.
  ASSERT_EQ(row.fraction.has_value(), c.fraction.has_value());
  if (c.fraction) {
    EXPECT_DOUBLE_EQ(*row.fraction, *c.fraction);
  }
  EXPECT_EQ(row.actions, Actions{DownloadAction::Cancel});
}

// 12.3 MB of 200 MB gives 12.3 / 200 = 0.0615. 300 MB of 200 MB would give 1.5 and is held at 1.0,
// while the text keeps the real count. For the stall, bytes at 1000 ms and a look at 5999 ms leave
// 4999 ms, not yet stalled; at 6000 ms the five seconds are full and the text gains its "Stalled"
// prefix. An unknown total drops the "of" part; a zero total keeps it but has no fraction.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunningRow,
    ::testing::Values(
        RunningCase{"KnownTotal", 12'300'000, 200 * kMB, milliseconds{1500}, milliseconds{2000},
                    "12.3 MB of 200 MB", 0.0615, false},
        RunningCase{"UnknownTotal", 12'300'000, std::nullopt, milliseconds{1500},
                    milliseconds{2000}, "12.3 MB", std::nullopt, false},
        RunningCase{"ZeroTotalHasNoFraction", 0, 0, std::nullopt, milliseconds{2000},
                    "0 bytes of 0 bytes", std::nullopt, false},
        RunningCase{"NothingYet", 0, 200 * kMB, std::nullopt, milliseconds{2000},
                    "0 bytes of 200 MB", 0.0, false},
        RunningCase{"Complete", 200 * kMB, 200 * kMB, milliseconds{1500}, milliseconds{2000},
                    "200 MB of 200 MB", 1.0, false},
        RunningCase{"MoreThanTheTotalIsClamped", 300 * kMB, 200 * kMB, milliseconds{1500},
                    milliseconds{2000}, "300 MB of 200 MB", 1.0, false},
        RunningCase{"JustBeforeTheStall", 12'300'000, 200 * kMB, milliseconds{1000},
                    milliseconds{5999}, "12.3 MB of 200 MB", 0.0615, false},
        RunningCase{"StalledFiveSecondsAfterTheLastBytes", 12'300'000, 200 * kMB,
                    milliseconds{1000}, milliseconds{6000}, "Stalled \u00B7 12.3 MB of 200 MB",
                    0.0615, true},
        RunningCase{"StalledFiveSecondsAfterTheStartWithoutBytes", 0, 200 * kMB, std::nullopt,
                    milliseconds{5000}, "Stalled \u00B7 0 bytes of 200 MB", 0.0, true},
        RunningCase{"StalledWithUnknownTotal", 12'300'000, std::nullopt, milliseconds{1000},
                    milliseconds{7000}, "Stalled \u00B7 12.3 MB", std::nullopt, true}),
    case_name);

// The stall is timed from the last call that raised the byte count, not from the last progress
// call.
TEST(DownloadList, NewBytesEndAStallButTheSameCountDoesNot) {
  DownloadList list;
  const auto id = list.start("file.bin", 100, at(milliseconds{0}));
  list.progress(id, 10, 100, at(milliseconds{1000}));
  EXPECT_TRUE(list.panel(at(milliseconds{6000})).rows[0].stalled);

  // The count is still 10. Had this call restarted the five seconds, the row would not be stalled
  // at 6500 ms.
  list.progress(id, 10, 100, at(milliseconds{6500}));
  EXPECT_TRUE(list.panel(at(milliseconds{6500})).rows[0].stalled);

  list.progress(id, 20, 100, at(milliseconds{7000}));
  const auto row = list.panel(at(milliseconds{7000})).rows[0];
  EXPECT_FALSE(row.stalled);
  EXPECT_EQ(row.detail, "20 bytes of 100 bytes");
  // The count rose at 7000 ms, so the next stall falls at 7000 + 5000 = 12000 ms.
  EXPECT_TRUE(list.panel(at(milliseconds{12000})).rows[0].stalled);
}

// A progress call without a total means that it brings no news about the size, not that the size
// has become unknown. The 2000 from the second call therefore still stands after the third, and
// the row shows 1000 / 2000 = 0.5.
TEST(DownloadList, KeepsATotalLearntLaterWhenLaterProgressHasNone) {
  DownloadList list;
  const auto id = list.start("file.bin", std::nullopt, at(milliseconds{0}));
  list.progress(id, 500, std::nullopt, at(milliseconds{100}));
  // Looking at 1000 ms and then reporting progress stamped 200 ms works because panel() is a const
  // query: the time given to it does not move the list forward.
  EXPECT_EQ(list.panel(at(milliseconds{1000})).rows[0].detail, "500 bytes");
  list.progress(id, 600, 2000, at(milliseconds{200}));
  list.progress(id, 1000, std::nullopt, at(milliseconds{300}));
  const auto row = list.panel(at(milliseconds{1000})).rows[0];
  EXPECT_EQ(row.detail, "1.0 kB of 2.0 kB");
  ASSERT_TRUE(row.fraction.has_value());
  EXPECT_DOUBLE_EQ(*row.fraction, 0.5);
}

// Once saved, the title is the last part of the path the file ended up at, not the name given to
// start(). Here the two differ by the " (1)".
TEST(DownloadList, ASavedRowNamesTheFileItBecame) {
  DownloadList list;
  const auto id = list.start("report.pdf", 1000, at(milliseconds{0}));
  list.saved(id, "/home/u/Downloads/report (1).pdf", at(milliseconds{3000}));
  const auto panel = list.panel(at(milliseconds{3000}));
  ASSERT_EQ(panel.rows.size(), 1u);
  const auto& row = panel.rows[0];
  EXPECT_EQ(row.phase, DownloadPhase::Saved);
  EXPECT_EQ(row.title, "report (1).pdf");
  EXPECT_EQ(row.detail, "Saved to Downloads as \u201Creport (1).pdf\u201D");
  // The size was known to be 1000, yet an ended row has no fraction: that belongs to running rows.
  EXPECT_FALSE(row.fraction.has_value());
  EXPECT_FALSE(row.stalled);
  EXPECT_EQ(row.actions, (Actions{DownloadAction::ShowInFolder, DownloadAction::Dismiss}));
  EXPECT_EQ(list.saved_path(id), "/home/u/Downloads/report (1).pdf");
  EXPECT_EQ(list.running(), 0u);
}

struct FailureCase {
  const char* name;
  DownloadProblem problem;
  std::string_view text;
};

class FailedRow : public ::testing::TestWithParam<FailureCase> {};

// Unlike a saved row, a failed one keeps the name given to start(), as there is no file to name it
// after. For the same reason saved_path() is empty and ShowInFolder is not offered.
TEST_P(FailedRow, SaysWhyAndOffersOnlyDismiss) {
  DownloadList list;
  const auto id = list.start("report.pdf", 1000, at(milliseconds{0}));
  list.failed(id, GetParam().problem, at(milliseconds{2000}));
  const auto panel = list.panel(at(milliseconds{2000}));
  ASSERT_EQ(panel.rows.size(), 1u);
  EXPECT_EQ(panel.rows[0].phase, DownloadPhase::Failed);
  EXPECT_EQ(panel.rows[0].title, "report.pdf");
  EXPECT_EQ(panel.rows[0].detail, GetParam().text);
  EXPECT_EQ(panel.rows[0].actions, Actions{DownloadAction::Dismiss});
  EXPECT_EQ(list.saved_path(id), std::nullopt);
}

// Ties each problem listed here to the exact sentence the user reads, so a change of wording has
// to be made here as well.
INSTANTIATE_TEST_SUITE_P(Problems, FailedRow,
                         ::testing::Values(FailureCase{"NoSpace", DownloadProblem::NoSpace,
                                                       "There is no space left on the disk"},
                                           FailureCase{"NotWritable", DownloadProblem::NotWritable,
                                                       "The Downloads folder cannot be written"},
                                           FailureCase{"FolderMissing",
                                                       DownloadProblem::FolderMissing,
                                                       "There is no Downloads folder"},
                                           FailureCase{"Interrupted", DownloadProblem::Interrupted,
                                                       "The server stopped sending the file"},
                                           FailureCase{"NotSaved", DownloadProblem::NotSaved,
                                                       "The file could not be saved"}),
                         case_name);

// Cancelling ends a download like saving does: the row stays with only Dismiss, nothing counts as
// running, and the launcher's progress goes away at the same moment even though the panel still
// shows the row.
TEST(DownloadList, ACancelledRowSaysSo) {
  DownloadList list;
  const auto id = list.start("big.iso", std::nullopt, at(milliseconds{0}));
  list.cancelled(id, at(milliseconds{4000}));
  const auto panel = list.panel(at(milliseconds{4000}));
  ASSERT_EQ(panel.rows.size(), 1u);
  EXPECT_EQ(panel.rows[0].phase, DownloadPhase::Cancelled);
  EXPECT_EQ(panel.rows[0].detail, "Cancelled");
  EXPECT_EQ(panel.rows[0].actions, Actions{DownloadAction::Dismiss});
  EXPECT_EQ(list.running(), 0u);
  EXPECT_FALSE(list.launcher(at(milliseconds{4000})).visible);
}

TEST(DownloadList, DismissTakesAnEndedRowAndLeavesARunningOne) {
  DownloadList list;
  const auto running = list.start("a", std::nullopt, at(milliseconds{0}));
  const auto saved = list.start("b", std::nullopt, at(milliseconds{0}));
  list.saved(saved, "/d/b", at(milliseconds{500}));
  // Neither call may change anything: the first names a download that still runs, the second an id
  // that was not given out.
  list.dismiss(running);
  list.dismiss(999);
  EXPECT_EQ(row_ids(list.panel(at(milliseconds{2000}))), (std::vector<DownloadId>{running, saved}));
  list.dismiss(saved);
  EXPECT_EQ(row_ids(list.panel(at(milliseconds{2000}))), (std::vector<DownloadId>{running}));
  // The path goes with the row, so after a dismissal the list can no longer say where the file is.
  EXPECT_EQ(list.saved_path(saved), std::nullopt);
}

// The three ways to end are all swept away in one call, and the running download in the middle of
// the start order is left alone.
TEST(DownloadList, DismissEndedTakesEveryEndedRow) {
  DownloadList list;
  const auto saved = list.start("a", std::nullopt, at(milliseconds{0}));
  const auto running = list.start("b", std::nullopt, at(milliseconds{0}));
  const auto failed = list.start("c", std::nullopt, at(milliseconds{0}));
  const auto cancelled = list.start("d", std::nullopt, at(milliseconds{0}));
  list.saved(saved, "/d/a", at(milliseconds{100}));
  list.failed(failed, DownloadProblem::NoSpace, at(milliseconds{100}));
  list.cancelled(cancelled, at(milliseconds{100}));
  list.dismiss_ended();
  EXPECT_EQ(row_ids(list.panel(at(milliseconds{2000}))), (std::vector<DownloadId>{running}));

  // Dismissing the last ended row empties the panel at once, without the ten-second linger, and
  // leaves no time to look again.
  list.saved(running, "/d/b", at(milliseconds{2500}));
  list.dismiss_ended();
  EXPECT_EQ(list.panel(at(milliseconds{2500})), DownloadPanel{});
  EXPECT_EQ(list.next_change(at(milliseconds{2500})), std::nullopt);
}

// The ten seconds run from the latest end and only once nothing runs. The saved row has been there
// for 18 seconds at 20000 ms and stays because `b` still runs. `b` ends at 21000 ms, so both rows
// go together at 31000 ms.
TEST(DownloadList, ThePanelLingersTenSecondsAfterTheLastOneEnded) {
  DownloadList list;
  const auto a = list.start("a", std::nullopt, at(milliseconds{0}));
  const auto b = list.start("b", std::nullopt, at(milliseconds{0}));
  list.saved(a, "/d/a", at(milliseconds{2000}));
  // One still runs: no lingering out however long the saved row has been there.
  EXPECT_TRUE(list.panel(at(milliseconds{20000})).visible);
  list.cancelled(b, at(milliseconds{21000}));
  EXPECT_EQ(list.panel(at(milliseconds{30999})).rows.size(), 2u);
  EXPECT_EQ(list.panel(at(milliseconds{31000})), DownloadPanel{});
}

// While a failed row is there, no linger applies to any row: 60000 ms is far past 2000 + 10000,
// yet both rows remain and no later look is asked for.
TEST(DownloadList, AFailureKeepsThePanelUntilItIsDismissed) {
  DownloadList list;
  const auto a = list.start("a", std::nullopt, at(milliseconds{0}));
  const auto b = list.start("b", std::nullopt, at(milliseconds{0}));
  list.saved(a, "/d/a", at(milliseconds{1000}));
  list.failed(b, DownloadProblem::Interrupted, at(milliseconds{2000}));
  EXPECT_EQ(list.panel(at(milliseconds{60000})).rows.size(), 2u);
  EXPECT_EQ(list.next_change(at(milliseconds{60000})), std::nullopt);
  // With the failure gone only the saved row is left, and its time is long up.
  list.dismiss(b);
  // The linger is now judged by the saved row alone: 1000 + 10000 = 11000 ms has passed, so the
  // panel is empty straight away and does not get a fresh ten seconds from the dismissal.
  EXPECT_EQ(list.panel(at(milliseconds{60000})), DownloadPanel{});
}

// A running download holds back the linger, so without a rule of its own a row that had already
// gone would return as soon as the next download starts. The old row goes at 500 + 10000 = 10500
// ms and must stay away after the start at 20000 ms.
TEST(DownloadList, RowsThatLingeredOutDoNotComeBackWithTheNextDownload) {
  DownloadList list;
  const auto old = list.start("old", std::nullopt, at(milliseconds{0}));
  list.saved(old, "/d/old", at(milliseconds{500}));
  EXPECT_FALSE(list.panel(at(milliseconds{10500})).visible);
  const auto fresh = list.start("new", std::nullopt, at(milliseconds{20000}));
  // The new download has run for only 500 ms, so neither it nor the old row may show.
  EXPECT_EQ(list.panel(at(milliseconds{20500})), DownloadPanel{});
  EXPECT_EQ(row_ids(list.panel(at(milliseconds{21000}))), (std::vector<DownloadId>{fresh}));
}

// The counterpart of the test above: the second download starts at 5000 ms, before the first row's
// time is up at 10500 ms. The first row then stays on until the second download's own linger ends
// at 16000 + 10000 = 26000 ms, and both go together.
TEST(DownloadList, ASavedRowStillThereWhenTheNextStartsStaysUntilThatOneEnds) {
  DownloadList list;
  const auto first = list.start("first", std::nullopt, at(milliseconds{0}));
  list.saved(first, "/d/first", at(milliseconds{500}));
  const auto second = list.start("second", std::nullopt, at(milliseconds{5000}));
  EXPECT_EQ(row_ids(list.panel(at(milliseconds{15000}))), (std::vector<DownloadId>{first, second}));
  list.saved(second, "/d/second", at(milliseconds{16000}));
  EXPECT_TRUE(list.panel(at(milliseconds{25999})).visible);
  EXPECT_FALSE(list.panel(at(milliseconds{26000})).visible);
}

// The progress is the sum of bytes received over the sum of totals, taken over running downloads
// with a known size. Downloads of unknown size make the launcher visible but add to neither sum.
TEST(DownloadList, TheLauncherSumsTheRunningDownloadsWithKnownSizes) {
  DownloadList list;
  EXPECT_EQ(list.launcher(at(milliseconds{0})), LauncherProgress{});

  const auto a = list.start("a", 1000, at(milliseconds{0}));
  // Shown in the launcher even before the panel shows it.
  EXPECT_EQ(list.launcher(at(milliseconds{0})), (LauncherProgress{0.0, true}));

  const auto b = list.start("b", 3000, at(milliseconds{0}));
  const auto unknown = list.start("c", std::nullopt, at(milliseconds{0}));
  list.progress(a, 500, 1000, at(milliseconds{100}));
  list.progress(b, 1500, 3000, at(milliseconds{100}));
  list.progress(unknown, 9000, std::nullopt, at(milliseconds{100}));
  // (500 + 1500) / (1000 + 3000) = 0.5. The 9000 bytes of unknown size are left out; counted in,
  // they would push the result past 1.
  auto launcher = list.launcher(at(milliseconds{200}));
  EXPECT_TRUE(launcher.visible);
  EXPECT_DOUBLE_EQ(launcher.progress, 0.5);

  // An ended download no longer counts.
  list.saved(a, "/d/a", at(milliseconds{300}));
  launcher = list.launcher(at(milliseconds{300}));
  EXPECT_DOUBLE_EQ(launcher.progress, 0.5);
  list.progress(b, 3000, 3000, at(milliseconds{400}));
  // With `a` gone this is 3000 / 3000 = 1.0. If the saved download still counted with its 500 of
  // 1000, the result would be 3500 / 4000 = 0.875.
  EXPECT_DOUBLE_EQ(list.launcher(at(milliseconds{400})).progress, 1.0);

  list.failed(b, DownloadProblem::NoSpace, at(milliseconds{500}));
  // Only the download of unknown size is left: the launcher stays visible, with 0.0 because there
  // is no total to divide by.
  EXPECT_EQ(list.launcher(at(milliseconds{500})), (LauncherProgress{0.0, true}));
  list.cancelled(unknown, at(milliseconds{600}));
  EXPECT_EQ(list.launcher(at(milliseconds{600})), LauncherProgress{});
}

// The total of 100 from start() is kept, so 250 bytes would give 2.5; the result is held at 1.0.
TEST(DownloadList, TheLauncherProgressIsClamped) {
  DownloadList list;
  const auto id = list.start("a", 100, at(milliseconds{0}));
  list.progress(id, 250, std::nullopt, at(milliseconds{100}));
  EXPECT_EQ(list.launcher(at(milliseconds{100})), (LauncherProgress{1.0, true}));
}

struct NextChangeCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything. Each one
  // fills a fresh list.
  void (*setup)(DownloadList&);
  milliseconds now;
  // Nothing means that time alone will not change the panel any more, so there is no need to look
  // again.
  std::optional<milliseconds> next;
};

class NextChange : public ::testing::TestWithParam<NextChangeCase> {};

// next_change() must give the first moment after `now` at which the panel differs. A deadline
// equal to `now` has already taken effect and is not returned, as TheStallWithoutBytes and
// NothingOnceLingeredOut show.
TEST_P(NextChange, IsTheEarliestDeadlineAndSomethingChangesThere) {
  const auto& c = GetParam();
  DownloadList list;
  c.setup(list);
  const auto next = list.next_change(at(c.now));
  if (!c.next) {
    EXPECT_EQ(next, std::nullopt);
    return;
  }
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(*next, at(*c.next));
  // One nanosecond earlier the panel must still look different, which proves that the time given
  // is neither too early nor too late. The result converts back to the clock's time_point only if
  // its ticks are no coarser than nanoseconds.
  const auto before = *next - std::chrono::nanoseconds{1};
  EXPECT_NE(list.panel(before), list.panel(*next));
}

// The deadlines are a start plus 1 second for showing, the last new bytes or the start plus 5
// seconds for the stall, and the last end plus 10 seconds for the linger. The earliest one still
// ahead wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextChange,
    ::testing::Values(NextChangeCase{"NothingAtAll", [](DownloadList&) {}, milliseconds{0},
                                     std::nullopt},
                      NextChangeCase{"TheShowTime",
                                     [](DownloadList& l) { l.start("a", 10, at(milliseconds{0})); },
                                     milliseconds{0}, milliseconds{1000}},
                      NextChangeCase{"TheEarliestShowTime",
                                     [](DownloadList& l) {
                                       l.start("a", 10, at(milliseconds{300}));
                                       // Started second but 100 ms earlier by the clock, so its
                                       // 200 + 1000 = 1200 ms comes before the other's 1300 ms.
                                       l.start("b", 10, at(milliseconds{200}));
                                     },
                                     milliseconds{250}, milliseconds{1200}},
                      NextChangeCase{"TheStallWithoutBytes",
                                     [](DownloadList& l) { l.start("a", 10, at(milliseconds{0})); },
                                     milliseconds{1000}, milliseconds{5000}},
                      NextChangeCase{"TheStallAfterTheLastBytes",
                                     [](DownloadList& l) {
                                       const auto id = l.start("a", 10, at(milliseconds{0}));
                                       // Moves the stall from 5000 ms to 3000 + 5000 = 8000 ms.
                                       l.progress(id, 5, 10, at(milliseconds{3000}));
                                     },
                                     milliseconds{4000}, milliseconds{8000}},
                      NextChangeCase{"AlreadyStalled",
                                     [](DownloadList& l) { l.start("a", 10, at(milliseconds{0})); },
                                     milliseconds{6000}, std::nullopt},
                      NextChangeCase{"TheLinger",
                                     [](DownloadList& l) {
                                       const auto a = l.start("a", 10, at(milliseconds{0}));
                                       const auto b = l.start("b", 10, at(milliseconds{0}));
                                       l.saved(a, "/d/a", at(milliseconds{3000}));
                                       // Reported after `a` but with an earlier time. The linger
                                       // counts from the latest end time, not from the last call,
                                       // so it ends at 3000 + 10000 = 13000 ms.
                                       l.cancelled(b, at(milliseconds{2000}));
                                     },
                                     milliseconds{4000}, milliseconds{13000}},
                      NextChangeCase{"NoLingerWhileOneRuns",
                                     [](DownloadList& l) {
                                       const auto a = l.start("a", 10, at(milliseconds{0}));
                                       l.start("b", 10, at(milliseconds{0}));
                                       // At 7000 ms `b` is already shown and already stalled, and
                                       // as it still runs, the end of `a` starts no linger.
                                       // Nothing is left to wait for.
                                       l.saved(a, "/d/a", at(milliseconds{3000}));
                                     },
                                     milliseconds{7000}, std::nullopt},
                      NextChangeCase{"NoLingerAfterAFailure",
                                     [](DownloadList& l) {
                                       const auto a = l.start("a", 10, at(milliseconds{0}));
                                       l.failed(a, DownloadProblem::NotSaved,
                                                at(milliseconds{3000}));
                                     },
                                     milliseconds{4000}, std::nullopt},
                      NextChangeCase{"NothingOnceLingeredOut",
                                     [](DownloadList& l) {
                                       const auto a = l.start("a", 10, at(milliseconds{0}));
                                       l.saved(a, "/d/a", at(milliseconds{3000}));
                                     },
                                     milliseconds{13000}, std::nullopt}),
    case_name);

// The question depends on running downloads only: there is none for a new list, and none after the
// last download ended although its row may still be on screen.
TEST(DownloadList, NoCloseQuestionWhenNothingRuns) {
  DownloadList list;
  EXPECT_FALSE(list.close_question().has_value());
  const auto id = list.start("a", std::nullopt, at(milliseconds{0}));
  list.saved(id, "/d/a", at(milliseconds{100}));
  EXPECT_FALSE(list.close_question().has_value());
}

// The saved download must not count. If it did, there would be two and the question would take its
// plural form instead of naming the file.
TEST(DownloadList, TheCloseQuestionNamesTheOneDownload) {
  DownloadList list;
  const auto done = list.start("done.txt", std::nullopt, at(milliseconds{0}));
  list.saved(done, "/d/done.txt", at(milliseconds{100}));
  list.start("report.pdf", std::nullopt, at(milliseconds{0}));
  const auto question = list.close_question();
  ASSERT_TRUE(question.has_value());
  EXPECT_EQ(question->heading, "Stop the download?");
  EXPECT_EQ(question->body,
            "\u201Creport.pdf\u201D has not finished downloading. Closing the window stops it.");
  EXPECT_EQ(question->keep_label, kCloseKeepLabel);
  EXPECT_EQ(question->stop_label, kCloseStopLabel);
}

// From several running downloads on, the body gives their number instead of a name, and the
// heading turns plural. The button labels are the same in both forms.
TEST(DownloadList, TheCloseQuestionCountsSeveralDownloads) {
  DownloadList list;
  for (const char* name : {"a", "b", "c"})
    list.start(name, std::nullopt, at(milliseconds{0}));
  const auto question = list.close_question();
  ASSERT_TRUE(question.has_value());
  EXPECT_EQ(question->heading, "Stop the downloads?");
  EXPECT_EQ(question->body, "3 downloads have not finished. Closing the window stops them.");
  EXPECT_EQ(question->keep_label, kCloseKeepLabel);
  EXPECT_EQ(question->stop_label, kCloseStopLabel);
}

// File i starts at i ms with a total of i * 1000 bytes and gets i * 250 of them, so each one, and
// any sum of them, is a quarter done.
TEST(DownloadList, AHundredDownloadsAtOnce) {
  DownloadList list;
  std::vector<DownloadId> ids;
  for (int i = 1; i <= 100; ++i) {
    ids.push_back(list.start("file" + std::to_string(i), static_cast<std::uint64_t>(i) * 1000,
                             at(milliseconds{i})));
  }
  // All hundred have started by 100 ms, so progress at 200 ms comes after each start. No total is
  // passed; the one from start() must hold.
  for (int i = 1; i <= 100; ++i) {
    list.progress(ids[static_cast<std::size_t>(i - 1)], static_cast<std::uint64_t>(i) * 250,
                  std::nullopt, at(milliseconds{200}));
  }
  // The last download starts at 100 ms and shows from 1100 ms, so at 2000 ms all hundred rows are
  // there, in start order.
  const auto panel = list.panel(at(milliseconds{2000}));
  EXPECT_TRUE(panel.visible);
  EXPECT_EQ(row_ids(panel), ids);
  EXPECT_EQ(panel.rows[99].title, "file100");
  EXPECT_EQ(panel.rows[99].detail, "25.0 kB of 100 kB");
  EXPECT_EQ(list.running_ids(), ids);
  // The sums are 1'262'500 of 5'050'000 bytes. 0.25 has an exact binary form, so comparing for
  // equality works.
  EXPECT_EQ(list.launcher(at(milliseconds{2000})), (LauncherProgress{0.25, true}));

  // Even indexes hold the odd-numbered files, because file i sits at index i - 1. The fifty saved
  // rows remain on the panel while the other fifty run.
  for (std::size_t i = 0; i < ids.size(); i += 2)
    list.saved(ids[i], "/d/x", at(milliseconds{3000}));
  EXPECT_EQ(list.running(), 50u);
  EXPECT_EQ(list.panel(at(milliseconds{3000})).rows.size(), 100u);
  // Left: the even-numbered files, i * 250 of i * 1000 each.
  EXPECT_DOUBLE_EQ(list.launcher(at(milliseconds{3000})).progress, 0.25);
}

// With one download started, id + 1 has not been given out yet and 0 is not used as an id. Calls
// with either must leave the list as it was and must not create an entry.
TEST(DownloadList, IgnoresUnknownIds) {
  DownloadList list;
  const auto id = list.start("a", 100, at(milliseconds{0}));
  list.progress(id, 10, 100, at(milliseconds{100}));
  const auto before = snapshot(list, at(milliseconds{2000}));
  // Were this taken for the known download, its last bytes would move from 100 to 200 ms and the
  // next change from 5100 to 5200 ms, which the snapshot would show besides the new count.
  list.progress(id + 1, 50, 100, at(milliseconds{200}));
  list.saved(id + 1, "/d/x", at(milliseconds{200}));
  list.failed(id + 1, DownloadProblem::NoSpace, at(milliseconds{200}));
  list.cancelled(id + 1, at(milliseconds{200}));
  list.dismiss(id + 1);
  list.progress(0, 50, 100, at(milliseconds{200}));
  EXPECT_EQ(snapshot(list, at(milliseconds{2000})), before);
  EXPECT_EQ(list.saved_path(id + 1), std::nullopt);
  EXPECT_EQ(list.saved_path(id), std::nullopt);
}

// The first end is final. Later progress or a second end, of the same kind or another, must change
// neither phase, text nor time.
TEST(DownloadList, IgnoresCallsOnEndedDownloads) {
  DownloadList list;
  const auto saved = list.start("saved.txt", 100, at(milliseconds{0}));
  const auto failed = list.start("failed.txt", 100, at(milliseconds{0}));
  const auto cancelled = list.start("cancelled.txt", 100, at(milliseconds{0}));
  list.saved(saved, "/d/saved.txt", at(milliseconds{1000}));
  list.failed(failed, DownloadProblem::NoSpace, at(milliseconds{1000}));
  list.cancelled(cancelled, at(milliseconds{1000}));
  const auto before = snapshot(list, at(milliseconds{3000}));
  for (const auto id : {saved, failed, cancelled}) {
    list.progress(id, 100, 100, at(milliseconds{2000}));
    // Gives another path on purpose: saved_path() must still return the first one afterwards.
    list.saved(id, "/d/other", at(milliseconds{2000}));
    list.failed(id, DownloadProblem::Interrupted, at(milliseconds{2000}));
    list.cancelled(id, at(milliseconds{2000}));
  }
  EXPECT_EQ(snapshot(list, at(milliseconds{3000})), before);
  EXPECT_EQ(list.saved_path(saved), "/d/saved.txt");
}

// The ignored call must not count as the latest end either. The linger stays at 1000 + 10000 =
// 11000 ms; taking the late time would give 15000 ms.
TEST(DownloadList, ALateEndDoesNotPushTheLingerBack) {
  DownloadList list;
  const auto id = list.start("a", 100, at(milliseconds{0}));
  list.saved(id, "/d/a", at(milliseconds{1000}));
  list.cancelled(id, at(milliseconds{5000}));
  EXPECT_EQ(list.next_change(at(milliseconds{2000})), at(milliseconds{11000}));
}

struct SizeCase {
  std::uint64_t bytes;
  const char* text;
};

class DownloadSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DownloadSize, UsesDecimalUnitsWithOneDecimalBelowAHundred) {
  // These cases have no names of their own and are only numbered, so the byte count is added to
  // the failure message to tell which one broke.
  EXPECT_EQ(format_download_size(GetParam().bytes), GetParam().text) << GetParam().bytes;
}

// The pairs sit on either side of each rounding step. Halves go up: 1049 gives 1.0 kB, 1050 gives
// 1.1 kB. From 99'950 on, the rounded value reaches 100 and loses its decimal, and 999'500 rounds
// to 1000 kB and so moves on to 1.0 MB. 199'450'000 must be rounded once, to 199 MB; rounding
// first to 199.5 and then again would give 200. The largest 64-bit count leaves no room to add a
// rounding half to the raw bytes without overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, DownloadSize,
    ::testing::Values(SizeCase{0, "0 bytes"}, SizeCase{1, "1 byte"}, SizeCase{2, "2 bytes"},
                      SizeCase{999, "999 bytes"}, SizeCase{1000, "1.0 kB"},
                      SizeCase{1049, "1.0 kB"}, SizeCase{1050, "1.1 kB"}, SizeCase{1500, "1.5 kB"},
                      SizeCase{99'949, "99.9 kB"}, SizeCase{99'950, "100 kB"},
                      SizeCase{100'000, "100 kB"}, SizeCase{999'499, "999 kB"},
                      SizeCase{999'500, "1.0 MB"}, SizeCase{999'999, "1.0 MB"},
                      SizeCase{1'000'000, "1.0 MB"}, SizeCase{12'300'000, "12.3 MB"},
                      SizeCase{12'349'999, "12.3 MB"}, SizeCase{12'350'000, "12.4 MB"},
                      SizeCase{199'449'999, "199 MB"}, SizeCase{199'450'000, "199 MB"},
                      SizeCase{199'500'000, "200 MB"}, SizeCase{200'000'000, "200 MB"},
                      SizeCase{1'200'000'000, "1.2 GB"}, SizeCase{999'999'999'999, "1.0 TB"},
                      SizeCase{3'400'000'000'000, "3.4 TB"}, SizeCase{UINT64_MAX, "18.4 EB"}));

}  // namespace
}  // namespace vornik
