// The recovery of a window from failed loads, blank pages and a dying web process, driven
// event by event as the shell reports them, on a clock of the test's own.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <type_traits>

#include "page/recovery.hpp"

namespace vornik {

// Readable rows when an expectation fails.
void PrintTo(const RecoveryAction& action, std::ostream* out) {
  // The printer stands outside the unnamed namespace because GoogleTest finds PrintTo through the
  // namespace of the argument's types. The branches are chosen at compile time and the last one
  // takes whatever is left, so a new kind of action needs a branch of its own before it.
  std::visit(
      [out](const auto& step) {
        using Step = std::decay_t<decltype(step)>;
        auto place = [](Place p) { return p == Place::InPlace ? "in place" : "new load"; };
        if constexpr (std::is_same_v<Step, ShowNotice>) {
          *out << "ShowNotice{" << static_cast<int>(step.notice.cause) << ", "
               << step.notice.failed_url << ", \"" << step.notice.detail << "\", "
               << step.notice.retry_in_seconds.value_or(-1) << ", " << place(step.place) << "}";
        } else if constexpr (std::is_same_v<Step, LoadPage>) {
          *out << "LoadPage{" << step.url << ", " << place(step.place) << "}";
        } else if constexpr (std::is_same_v<Step, ReloadPage>) {
          *out << "ReloadPage{" << (step.kind == ReloadKind::Normal ? "normal" : "bypass") << "}";
        } else if constexpr (std::is_same_v<Step, GoBack>) {
          *out << "GoBack";
        } else if constexpr (std::is_same_v<Step, StartTimer>) {
          *out << "StartTimer{" << step.seconds << "}";
        } else if constexpr (std::is_same_v<Step, StopTimer>) {
          *out << "StopTimer";
        } else {
          *out << "CheckBlank{" << step.fallback_url << "}";
        }
      },
      action);
}

namespace {

using namespace std::chrono_literals;

// The start address is also the home that a notice leads to when there is no page to go back to.
constexpr const char* kStart = "https://app.vornik.io/";
// Path, query and fragment are all there, so comparing addresses shows that a retry keeps every
// part of them.
constexpr const char* kDeep = "https://app.vornik.io/plans/7?week=2#today";
// A data: address is not a web page, which matters for leftover notices: this one is not loaded
// again by itself.
constexpr const char* kCrashPage = "data:text/html,<title>crash me</title>";

// Puts at(0s) an hour after a default Instant, so a time still at its default cannot pass for an
// event of moments ago. Only the differences between calls matter to the tests.
Instant at(std::chrono::seconds since) {
  return Instant{} + 1h + since;
}

// Takes only addresses that parse; kUnreadable cannot go through here.
url::Url parsed(const std::string& text) {
  return url::parse(text).value();
}

// The default is a name that does not resolve while the network is away, which leads to the
// NoConnection notice. The closing false says that no part of the page was shown; with true the
// recovery leaves the failure alone.
LoadFailed failure(const std::string& url, LoadError error = LoadError::NameNotResolved,
                   std::string detail = "Error resolving") {
  return LoadFailed{url, error, std::move(detail), Network::Unavailable, false};
}

// Empty seconds stand for a notice that counts down to nothing, because no try by itself follows.
Notice notice(NoticeCause cause, const std::string& url, std::string detail,
              std::optional<int> seconds) {
  return Notice{cause, url, std::move(detail), seconds};
}

// A recovery on the failure of `url`, with the notice shown and committed as the shell would.
class Failed : public ::testing::Test {
 protected:
  // Fails `url`, lets the notice load and returns what the failure asked for.
  RecoveryActions fail_and_show(const std::string& url, LoadFailed what) {
    // The url argument overrides the one inside `what`, so a caller can pass any failure and still
    // name the page once.
    what.url = url;
    FailureAnswer answer = recovery.load_failed(what);
    // EXPECT is used because GoogleTest's fatal ASSERT macros need a function that returns void,
    // and this one returns the actions.
    EXPECT_TRUE(answer.handled);
    commit_notice_of(answer.actions);
    return answer.actions;
  }
  RecoveryActions fail_and_show(const std::string& url) { return fail_and_show(url, failure(url)); }

  // The notice of the last ShowNotice in `actions` goes through the gate and commits.
  void commit_notice_of(const RecoveryActions& actions) {
    // Points into `actions`, which outlives this call even when the caller passes a temporary.
    const ShowNotice* shown = nullptr;
    for (const auto& action : actions) {
      if (const auto* show = std::get_if<ShowNotice>(&action)) {
        shown = show;
      }
    }
    // Without this return a missing notice would end in a null dereference instead of a failed
    // test.
    if (shown == nullptr) {
      ADD_FAILURE() << "no notice asked for";
      return;
    }
    // The order is that of a real load: the gate is asked first, then the page commits, then it
    // finishes. The gate opens only for a notice the recovery has asked for, and neither of the
    // later steps may ask for anything more, or showing a notice would set off new work.
    std::string page = notice_page_url(shown->notice);
    EXPECT_EQ(recovery.navigation(parsed(page)).go_on, true) << "the gate stopped our own notice";
    EXPECT_TRUE(recovery.committed(page).empty());
    EXPECT_TRUE(recovery.finished().empty());
  }

  // A page of the web shows, as a load of it would commit it.
  void show_page(const std::string& url) {
    (void)recovery.committed(url);
    (void)recovery.finished();
  }

  // The button on the notice is a link to a special address. Pressing it arrives as a navigation,
  // which the gate refuses while handing back the actions that do the retry.
  OwnPageGate retry_button() { return recovery.navigation(parsed(std::string(kNoticeRetryUrl))); }

  // GoogleTest builds a new fixture for each test, so no count, timer or shown page carries over.
  Recovery recovery{kStart};
};

TEST_F(Failed, StartUrlThatDoesNotResolveShowsTheNoticeAndTriesAgainInTwoSeconds) {
  // Lists are compared in order: the timer starts before the notice shows. Nothing was shown
  // before, so there is no page to replace and the notice is a new load.
  EXPECT_EQ(fail_and_show(kStart),
            (RecoveryActions{StartTimer{2}, ShowNotice{notice(NoticeCause::NoConnection, kStart,
                                                              "Error resolving", 2),
                                                       Place::NewLoad}}));
  EXPECT_TRUE(recovery.showing_notice());
}

TEST_F(Failed, TriesAgainAfterPausesThatGrowAndNeverPileUpInTheHistory) {
  fail_and_show(kStart);
  // The first failure has used up the pause of 2 seconds. Each later one doubles it, and 64 is
  // held down to 60; the second 60 shows that it stays there.
  for (int seconds : {4, 8, 16, 32, 60, 60}) {
    SCOPED_TRACE(seconds);
    // The retry takes the place of the notice, and the next notice takes the place of the retry,
    // so a night of failures leaves a single history entry.
    EXPECT_EQ(recovery.timer_fired(false), (RecoveryActions{LoadPage{kStart, Place::InPlace}}));
    FailureAnswer again = recovery.load_failed(failure(kStart));
    EXPECT_TRUE(again.handled);
    EXPECT_EQ(again.actions, (RecoveryActions{StartTimer{seconds},
                                              ShowNotice{notice(NoticeCause::NoConnection, kStart,
                                                                "Error resolving", seconds),
                                                         Place::InPlace}}));
    commit_notice_of(again.actions);
  }
}

TEST_F(Failed, TimerWhileSomethingLoadsLooksAgainAMomentLater) {
  fail_and_show(kStart);
  // The argument says whether something is loading. If so, the retry is put off by one second
  // instead of cutting into that load, as often as needed.
  EXPECT_EQ(recovery.timer_fired(true), (RecoveryActions{StartTimer{1}}));
  EXPECT_EQ(recovery.timer_fired(true), (RecoveryActions{StartTimer{1}}));
  EXPECT_EQ(recovery.timer_fired(false), (RecoveryActions{LoadPage{kStart, Place::InPlace}}));
  // Fired once and not started again: a late firing does nothing.
  EXPECT_TRUE(recovery.timer_fired(false).empty());
}

// The error sets up the notice; network and loading are what is reported afterwards. `tries` tells
// whether that report alone leads to a load.
struct NetworkCase {
  const char* name;
  LoadError error;
  Network network;
  bool loading;
  bool tries;
};

const NetworkCase kNetworkCases[] = {
    {"ComesBack", LoadError::NameNotResolved, Network::Available, false, true},
    {"ComesBackForAServerThatDidNotAnswer", LoadError::ConnectionRefused, Network::Available, false,
     true},
    {"GoesAway", LoadError::NameNotResolved, Network::Unavailable, false, false},
    {"ComesBackWhileSomethingLoads", LoadError::NameNotResolved, Network::Available, true, false},
    {"ComesBackForAnUntrustedCertificate", LoadError::TlsCertificate, Network::Available, false,
     false},
};

// Failed already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class NetworkChange : public Failed, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(NetworkChange, TriesAgainAtOnceOnlyWhenItComesBack) {
  const NetworkCase& row = GetParam();
  // A refused certificate reaches the recovery through a call of its own, not through load_failed,
  // and its notice has no timer.
  if (row.error == LoadError::TlsCertificate) {
    FailureAnswer answer = recovery.certificate_refused(kStart, "bad", Network::Available);
    commit_notice_of(answer.actions);
  } else {
    fail_and_show(kStart, failure(kStart, row.error));
  }
  // Stays empty for rows that must not try, so the comparison then demands no action at all, not
  // even a stopped timer.
  RecoveryActions expected;
  if (row.tries) {
    // The timer is stopped first, since otherwise its countdown would still be running behind this
    // load.
    expected = {StopTimer{}, LoadPage{kStart, Place::InPlace}};
  }
  EXPECT_EQ(recovery.network_changed(row.network, row.loading), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, NetworkChange, ::testing::ValuesIn(kNetworkCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Failed, TryAgainLoadsThePageThatFailedInTheNoticesPlace) {
  show_page(kStart);
  fail_and_show(kDeep);
  // The failed page is kDeep, while kStart is what was shown before it. The retry must go for the
  // page that failed, not for the last one that worked.
  OwnPageGate gate = retry_button();
  EXPECT_EQ(gate.go_on, false) << "the retry address itself is never shown";
  EXPECT_EQ(gate.actions, (RecoveryActions{StopTimer{}, LoadPage{kDeep, Place::InPlace}}));
  // Failing again, the notice names the deep page, in the place of the last one.
  FailureAnswer again = recovery.load_failed(failure(kDeep));
  // Pressing the button does not start the count afresh: this is the second failure in a row, so
  // the pause is 4 seconds and not 2.
  EXPECT_EQ(again.actions,
            (RecoveryActions{StartTimer{4}, ShowNotice{notice(NoticeCause::NoConnection, kDeep,
                                                              "Error resolving", 4),
                                                       Place::InPlace}}));
}

struct ReloadCase {
  const char* name;
  ReloadKind kind;
};

const ReloadCase kReloads[] = {{"Reload", ReloadKind::Normal},
                               {"ReloadBypassingTheCache", ReloadKind::BypassCache}};

class Reload : public Failed, public ::testing::WithParamInterface<ReloadCase> {};

// A plain reload here would only load the notice again, so the recovery turns it into a load of
// the failed page. The kind of reload makes no difference to that.
TEST_P(Reload, OnTheNoticeTriesThePageAgain) {
  fail_and_show(kDeep);
  EXPECT_EQ(recovery.reload(GetParam().kind),
            (RecoveryActions{StopTimer{}, LoadPage{kDeep, Place::InPlace}}));
}

TEST_P(Reload, OnAPageReloadsIt) {
  show_page(kDeep);
  // With no failure standing, the kind is passed on as it came.
  EXPECT_EQ(recovery.reload(GetParam().kind), (RecoveryActions{ReloadPage{GetParam().kind}}));
}

INSTANTIATE_TEST_SUITE_P(Rows, Reload, ::testing::ValuesIn(kReloads),
                         [](const auto& row) { return std::string(row.param.name); });

// The address that fails is the one already shown, so the notice replaces it. When kDeep fails
// while kStart is shown, the notice is a new load instead.
TEST_F(Failed, ReloadOfAPageThatNoLongerLoadsPutsTheNoticeInItsPlace) {
  show_page(kDeep);
  FailureAnswer answer = recovery.load_failed(failure(kDeep));
  EXPECT_EQ(answer.actions,
            (RecoveryActions{StartTimer{2}, ShowNotice{notice(NoticeCause::NoConnection, kDeep,
                                                              "Error resolving", 2),
                                                       Place::InPlace}}));
}

TEST_F(Failed, BackFromTheNoticeEndsTheFailure) {
  show_page("data:text/html,<title>before</title>");
  fail_and_show(kDeep);
  // Back lands on the page before: the timer stops and nothing tries on behind it.
  EXPECT_EQ(recovery.committed("data:text/html,<title>before</title>"),
            (RecoveryActions{StopTimer{}}));
  // From here on come events that were already on their way when the user went back: a late timer,
  // the network, a press of the button. None may pull the window off the page it now shows, and a
  // reload is an ordinary one again.
  EXPECT_TRUE(recovery.timer_fired(false).empty());
  EXPECT_TRUE(recovery.network_changed(Network::Available, false).empty());
  EXPECT_TRUE(retry_button().actions.empty());
  EXPECT_EQ(recovery.reload(ReloadKind::Normal), (RecoveryActions{ReloadPage{ReloadKind::Normal}}));
}

TEST_F(Failed, AnotherPageCommittingEndsTheFailureAndItsCount) {
  fail_and_show(kStart);
  (void)recovery.timer_fired(false);
  // The retry works, which ends the failure. The next one therefore starts at 2 seconds; had the
  // count survived, it would be 4.
  show_page(kStart);
  FailureAnswer answer = recovery.load_failed(failure(kDeep));
  EXPECT_EQ(answer.actions,
            (RecoveryActions{StartTimer{2}, ShowNotice{notice(NoticeCause::NoConnection, kDeep,
                                                              "Error resolving", 2),
                                                       Place::NewLoad}}));
}

// Trying again by itself is ruled out for this cause even with the network there. The notice
// carries no seconds and no timer is started, which is why the button's actions have no StopTimer
// in front, unlike those after a failed name lookup.
TEST_F(Failed, UntrustedCertificateIsNeverRetriedByItselfAndTryAgainEndsOnTheSameNotice) {
  FailureAnswer answer = recovery.certificate_refused(
      kStart, "Unacceptable TLS certificate: issuer not trusted", Network::Available);
  EXPECT_TRUE(answer.handled);
  Notice not_secure = notice(NoticeCause::NotSecure, kStart,
                             "Unacceptable TLS certificate: issuer not trusted", std::nullopt);
  EXPECT_EQ(answer.actions, (RecoveryActions{ShowNotice{not_secure, Place::NewLoad}}));
  commit_notice_of(answer.actions);
  EXPECT_TRUE(recovery.timer_fired(false).empty());
  EXPECT_EQ(retry_button().actions, (RecoveryActions{LoadPage{kStart, Place::InPlace}}));
  FailureAnswer again = recovery.certificate_refused(
      kStart, "Unacceptable TLS certificate: issuer not trusted", Network::Available);
  // The second notice is equal to the first, apart from taking its place instead of being a new
  // load.
  EXPECT_EQ(again.actions, (RecoveryActions{ShowNotice{not_secure, Place::InPlace}}));
}

// One address does not parse and the other does but has a scheme that is no page. Both come back
// unhandled, which leaves the engine to deal with them.
TEST(CertificateRefused, OfAnAddressThatIsNoWebPageIsLeftToTheEngine) {
  Recovery recovery;
  EXPECT_FALSE(recovery.certificate_refused("not a url", "x", Network::Available).handled);
  EXPECT_FALSE(
      recovery.certificate_refused("wss://app.vornik.io/", "x", Network::Available).handled);
}

// `handled` false leaves the failure to the engine and goes with an empty list in each such row.
// `handled` true means the recovery has taken over, be it with a notice or only with a question
// whether the page is blank.
struct FailedLoadCase {
  const char* name;
  LoadFailed failure;
  bool handled;
  RecoveryActions actions;
};

// The tables below copy this string while they are built. Objects of one source file are built in
// the order they are written, so it has to stay above them.
const std::string kNoticeUrl =
    notice_page_url(Notice{NoticeCause::NoAnswer, kStart, "", std::nullopt});
// Looks like a page of the service's domain; not valid punycode, so no URL the program can read.
const std::string kUnreadable = "https://xn--a.vornik.io/";

// Each row meets a recovery that has shown nothing. A cancelled load or a partly shown page is
// left alone, whatever the address. A notice needs both an address that can be retried and an
// error of the connection: kStart with LoadError::Other gets only the blank check, and so does
// kUnreadable with a name that does not resolve.
const FailedLoadCase kFailedLoads[] = {
    {"PartShownStaysAsItIs",
     {kStart, LoadError::NameNotResolved, "x", Network::Available, true},
     false,
     {}},
    {"NoAddressLeavesABlankPage",
     {"", LoadError::NameNotResolved, "x", Network::Available, false},
     true,
     {CheckBlank{""}}},
    // The engine's words for what it will not load; the host is no valid punycode.
    {"AddressTheProgramCannotReadLeavesABlankPage",
     {kUnreadable, LoadError::Other, "The URL can't be shown", Network::Available, false},
     true,
     {CheckBlank{kUnreadable}}},
    {"AddressTheProgramCannotReadGetsNoNoticeToTryItAgain",
     {kUnreadable, LoadError::NameNotResolved, "x", Network::Available, false},
     true,
     {CheckBlank{kUnreadable}}},
    {"CancelledAddressTheProgramCannotRead",
     {kUnreadable, LoadError::Cancelled, "x", Network::Available, false},
     false,
     {}},
    // Nothing shown yet: the recovery's own page is the one to stay.
    {"TheNoticeItselfLeavesWhatWasShownBefore",
     {kNoticeUrl, LoadError::Other, "not found", Network::Available, false},
     true,
     {CheckBlank{""}}},
    {"TheNoticeCancelled",
     {kNoticeUrl, LoadError::Cancelled, "x", Network::Available, false},
     false,
     {}},
    {"CancelledIsNobodysBusiness",
     {kStart, LoadError::Cancelled, "x", Network::Available, false},
     false,
     {}},
    {"LocalContentOriginLeavesABlankPage",
     {"vornik://localhost/", LoadError::Other, "x", Network::Available, false},
     true,
     {CheckBlank{"vornik://localhost/"}}},
    // The local content scheme's answer for a page it does not have.
    {"LocalContentItDoesNotServeLeavesABlankPage",
     {"vornik://localhost/nothing-here", LoadError::Other, "not found", Network::Available, false},
     true,
     {CheckBlank{"vornik://localhost/nothing-here"}}},
    {"RefusedByTheEngineLeavesABlankPage",
     {kStart, LoadError::Other, "x", Network::Available, false},
     true,
     {CheckBlank{kStart}}},
    {"NoWebPageLeavesABlankPage",
     {"mailto:x@example.com", LoadError::Other, "x", Network::Available, false},
     true,
     {CheckBlank{"mailto:x@example.com"}}},
    {"ServerNotAnswering",
     {"http://127.0.0.1:1/", LoadError::ConnectionRefused, "refused", Network::Available, false},
     true,
     {StartTimer{2}, ShowNotice{Notice{NoticeCause::NoAnswer, "http://127.0.0.1:1/", "refused", 2},
                                Place::NewLoad}}},
};

class FailedLoad : public ::testing::TestWithParam<FailedLoadCase> {};

TEST_P(FailedLoad, IsTakenOverOrLeftToTheEngine) {
  const FailedLoadCase& row = GetParam();
  // Made without a start address and new for each row, so the answer rests on the failure alone.
  Recovery recovery;
  FailureAnswer answer = recovery.load_failed(row.failure);
  EXPECT_EQ(answer.handled, row.handled);
  EXPECT_EQ(answer.actions, row.actions);
}

INSTANTIATE_TEST_SUITE_P(Rows, FailedLoad, ::testing::ValuesIn(kFailedLoads),
                         [](const auto& row) { return std::string(row.param.name); });

// go_on has three answers: empty for a page the gate has no say in, true to let a page of our own
// through, false to stop it.
struct GateCase {
  const char* name;
  std::string url;
  bool notice_asked_for;
  std::optional<bool> go_on;
};

const GateCase kGates[] = {
    {"AnyOtherPageIsNotTheGates", kStart, false, std::nullopt},
    {"OurOwnNotice", kNoticeUrl, true, true},
    {"ANoticeNobodyAskedFor", kNoticeUrl, false, false},
    {"RetryWithNoNotice", std::string(kNoticeRetryUrl), false, false},
    {"OtherAddressOfOurScheme", "vornik-notice://notice/elsewhere", false, false},
};

class Gate : public ::testing::TestWithParam<GateCase> {};

TEST_P(Gate, LetsOnlyTheLoadsItAskedFor) {
  const GateCase& row = GetParam();
  Recovery recovery;
  // The failure names the same page and the same empty detail as kNoticeUrl, so the notice it asks
  // for is the one the row then navigates to.
  if (row.notice_asked_for) {
    (void)recovery.load_failed(failure(kStart, LoadError::ConnectionRefused, ""));
  }
  OwnPageGate gate = recovery.navigation(parsed(row.url));
  EXPECT_EQ(gate.go_on, row.go_on);
  // Even the retry address brings no actions here, because no notice is showing that it could act
  // on.
  EXPECT_TRUE(gate.actions.empty());
  // Once through, the same notice is not let through again.
  EXPECT_NE(recovery.navigation(parsed(row.url)).go_on, std::optional<bool>(true));
}

INSTANTIATE_TEST_SUITE_P(Rows, Gate, ::testing::ValuesIn(kGates),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(LeftoverNotice, StandsForThePageItFailedToShow) {
  Recovery fresh;
  // The address of a notice carries the page it stands for. That is how a recovery that has never
  // seen the failure can still find its way back to kDeep.
  std::string left = notice_page_url(
      Notice{NoticeCause::NoConnection, kDeep, "Error resolving", std::optional<int>(8)});
  EXPECT_EQ(fresh.committed(left), (RecoveryActions{LoadPage{kDeep, Place::InPlace}}));
  // Failing again, it counts as a second attempt at that page, in the left notice's place.
  FailureAnswer answer = fresh.load_failed(failure(kDeep));
  // The pause is 4 seconds because the leftover counts as one failed attempt. The 8 seconds
  // written in its address are not carried on.
  EXPECT_EQ(answer.actions,
            (RecoveryActions{StartTimer{4}, ShowNotice{notice(NoticeCause::NoConnection, kDeep,
                                                              "Error resolving", 4),
                                                       Place::InPlace}}));
}

TEST(LeftoverNotice, OfAPageThatIsNoWebPageIsLeftAlone) {
  Recovery recovery;
  // The page behind this notice is a data: address, so nothing is loaded, but the recovery still
  // knows that a notice is what the window shows.
  std::string left =
      notice_page_url(Notice{NoticeCause::PageCrashed, kCrashPage, "", std::nullopt});
  EXPECT_TRUE(recovery.committed(left).empty());
  EXPECT_TRUE(recovery.showing_notice());
}

// A web process that dies: reloaded once in a while, the notice for one that keeps dying.
class ProcessDeath : public Failed {};

TEST_F(ProcessDeath, FirstDeathReloadsThePage) {
  show_page(kCrashPage);
  // A plain reload is enough, since the page is still the one in the window.
  EXPECT_EQ(recovery.process_died(at(0s), kCrashPage),
            (RecoveryActions{ReloadPage{ReloadKind::Normal}}));
}

TEST_F(ProcessDeath, DyingAgainStraightAfterShowsTheNoticeAndStops) {
  show_page(kCrashPage);
  (void)recovery.process_died(at(0s), kCrashPage);
  // The reload after the first death commits the same page. That alone must not clear the memory
  // of the death, or a page that dies on every load would be reloaded forever.
  show_page(kCrashPage);
  Notice crashed = notice(NoticeCause::PageCrashed, kCrashPage, "", std::nullopt);
  // Ten seconds after the reload at 0s is inside the interval of thirty, so this death counts as a
  // repeat.
  RecoveryActions second = recovery.process_died(at(10s), kCrashPage);
  EXPECT_EQ(second, (RecoveryActions{ShowNotice{crashed, Place::NewLoad}}))
      << "a crashed page is never tried again by itself";
  commit_notice_of(second);
  EXPECT_TRUE(recovery.timer_fired(false).empty());

  // A third death while the notice shows: the notice for the page, not for the notice.
  RecoveryActions third = recovery.process_died(at(29s), notice_page_url(crashed));
  // At 29s the interval, still counted from the reload at 0s, has one second to run. Showing a
  // notice does not restart it.
  EXPECT_EQ(third, (RecoveryActions{ShowNotice{crashed, Place::NewLoad}}));
  commit_notice_of(third);

  // Its Try again shows the page that crashed, by a load of its own.
  EXPECT_EQ(retry_button().actions, (RecoveryActions{LoadPage{kCrashPage, Place::NewLoad}}));
}

TEST_F(ProcessDeath, DeathLongAfterTheLastReloadCountsAsAFirstOne) {
  show_page(kCrashPage);
  (void)recovery.process_died(at(0s), kCrashPage);
  show_page(kCrashPage);
  // This notice at 10s must leave the interval alone; the next death, at exactly 30s, is then late
  // enough to count as a first one. The load it brings restarts the interval, so 59s is only 29
  // seconds later and gives the notice again.
  commit_notice_of(recovery.process_died(at(10s), kCrashPage));
  // Thirty seconds after the last reload, the page the notice stands for comes back.
  EXPECT_EQ(recovery.process_died(at(30s), notice_page_url(notice(NoticeCause::PageCrashed,
                                                                  kCrashPage, "", std::nullopt))),
            (RecoveryActions{LoadPage{kCrashPage, Place::NewLoad}}));
  show_page(kCrashPage);
  // That reload starts the interval again.
  EXPECT_EQ(recovery.process_died(at(59s), kCrashPage),
            (RecoveryActions{ShowNotice{
                notice(NoticeCause::PageCrashed, kCrashPage, "", std::nullopt), Place::NewLoad}}));
}

TEST_F(ProcessDeath, DeathOnAPageLongAfterReloadsIt) {
  show_page(kCrashPage);
  (void)recovery.process_died(at(0s), kCrashPage);
  show_page(kCrashPage);
  // With the page itself in the window instead of a notice, the same interval leads to a reload
  // and not to a new load.
  EXPECT_EQ(recovery.process_died(at(31s), kCrashPage),
            (RecoveryActions{ReloadPage{ReloadKind::Normal}}));
}

TEST_F(ProcessDeath, DeathOnTheNoticeOfAFailedLoadTriesThatPage) {
  fail_and_show(kDeep);
  // kNoticeUrl names kStart, yet kDeep is loaded: the page comes from the failure the recovery
  // remembers, not from the address reported with the death. The timer of that failure is stopped
  // along with it.
  EXPECT_EQ(recovery.process_died(at(0s), kNoticeUrl),
            (RecoveryActions{StopTimer{}, LoadPage{kDeep, Place::NewLoad}}));
}

// A page that sends the window where it does not go, and is left with nothing to show.
class BlankPage : public Failed {};

TEST_F(BlankPage, RefusalWithoutTheUserAsksWhetherThePageShowsAnything) {
  show_page(kDeep);
  // The argument tells whether the user caused the navigation. A page that sends the window off by
  // itself may have nothing of its own to show, so it is asked, with its address handed along.
  EXPECT_EQ(recovery.refused(false), (RecoveryActions{CheckBlank{kDeep}}));
  EXPECT_TRUE(recovery.refused(true).empty()) << "the user's own click leaves them where they are";
}

TEST_F(BlankPage, PageThatShowsSomethingStays) {
  show_page(kDeep);
  // The arguments are whether the page is blank, its address, the time, and whether there is a
  // page to go back to. Not blank settles it, even with a way back.
  EXPECT_TRUE(recovery.blank_checked(false, kDeep, at(0s), true).empty());
}

TEST_F(BlankPage, BlankPageGivesWayToThePageBefore) {
  show_page(kDeep);
  // Going back is remembered at once, before the other page has committed, so answers still on
  // their way cannot send the window back twice.
  EXPECT_EQ(recovery.blank_checked(true, kDeep, at(0s), true), (RecoveryActions{GoBack{}}));
  // Leaving already: a second answer changes nothing.
  EXPECT_TRUE(recovery.refused(false).empty());
  EXPECT_TRUE(recovery.blank_checked(true, kDeep, at(0s), true).empty());
  // The page gone back to is asked in its turn.
  show_page(kStart);
  // show_page has already run the first finish and dropped its question, so this is the second
  // finish of the same page.
  EXPECT_TRUE(recovery.finished().empty()) << "asked once, at the first finish";
}

TEST_F(BlankPage, PageGoneBackToIsAskedWhenItHasLoaded) {
  show_page(kDeep);
  (void)recovery.blank_checked(true, kDeep, at(0s), true);
  // The question waits for the finish, because a page that has only just committed may have
  // nothing to show yet.
  EXPECT_TRUE(recovery.committed(kStart).empty());
  EXPECT_EQ(recovery.finished(), (RecoveryActions{CheckBlank{kStart}}));
}

TEST_F(BlankPage, DocumentThatCannotAnswerCountsAsBlank) {
  show_page(kDeep);
  // An empty answer means the page could not be asked. It is treated as blank, so the window is
  // not left standing on it.
  EXPECT_EQ(recovery.blank_checked(std::nullopt, kDeep, at(0s), true), (RecoveryActions{GoBack{}}));
}

TEST_F(BlankPage, NothingToGoBackToShowsTheNoticeLeadingHome) {
  show_page(kDeep);
  // The notice names kStart as the address to load and keeps the blank page in its detail, so
  // trying again leads home and not back to the blank page.
  EXPECT_EQ(recovery.blank_checked(true, kDeep, at(0s), false),
            (RecoveryActions{ShowNotice{
                notice(NoticeCause::PageNotShown, kStart, kDeep, std::nullopt), Place::InPlace}}));
}

TEST_F(BlankPage, PageBeforeThatSendsTheWindowStraightBackEndsOnTheNotice) {
  show_page(kDeep);
  (void)recovery.blank_checked(true, kDeep, at(0s), true);
  // The page before sends the window to the blank page again, within moments.
  show_page(kStart);
  show_page(kDeep);
  // Four seconds after the last step back is too soon for another, although there is a page to go
  // back to. Without this rule the two pages could send the window to and fro without end.
  EXPECT_EQ(recovery.blank_checked(true, kDeep, at(4s), true),
            (RecoveryActions{ShowNotice{
                notice(NoticeCause::PageNotShown, kStart, kDeep, std::nullopt), Place::InPlace}}));
}

TEST_F(BlankPage, ComingBackLongAfterGoesBackAgain) {
  show_page(kDeep);
  (void)recovery.blank_checked(true, kDeep, at(0s), true);
  show_page(kStart);
  show_page(kDeep);
  // Five seconds after the last step back is the first time that counts as long after: 4s gives
  // the notice, 5s goes back once more.
  EXPECT_EQ(recovery.blank_checked(true, kDeep, at(5s), true), (RecoveryActions{GoBack{}}));
}

TEST_F(BlankPage, NothingShownYetLoadsTheNoticeForTheRefusedAddress) {
  // Replaces the fixture's recovery with one that has no start address, so there is no home to
  // lead to.
  Recovery own_home;
  EXPECT_EQ(own_home.refused(false), (RecoveryActions{CheckBlank{""}}));
  // With neither a shown page nor a home, the refused address serves as both the address to retry
  // and the detail. Nothing is there to be replaced, hence a new load.
  EXPECT_EQ(
      own_home.blank_checked(true, "https://elsewhere.example/", at(0s), false),
      (RecoveryActions{ShowNotice{notice(NoticeCause::PageNotShown, "https://elsewhere.example/",
                                         "https://elsewhere.example/", std::nullopt),
                                  Place::NewLoad}}));
}

struct RefusedByTheEngineCase {
  const char* name;
  std::string failed;
  const char* engine_words;
};

// Both rows fail with LoadError::Other, but only the first has an address the program cannot
// parse. The outcome must be the same for both.
const RefusedByTheEngineCase kRefusedByTheEngine[] = {
    {"AddressTheProgramCannotRead", kUnreadable, "The URL can't be shown"},
    {"LocalContentItDoesNotServe", "vornik://localhost/nothing-here", "not found"},
};

// A blank page that sends the window on by itself, and the engine refuses the load.
class RefusedByTheEngine : public BlankPage,
                           public ::testing::WithParamInterface<RefusedByTheEngineCase> {
 protected:
  static constexpr const char* kSender = "https://app.vornik.io/refresh.html";

  void fail_from_sender() {
    FailureAnswer answer =
        recovery.load_failed(failure(GetParam().failed, LoadError::Other, GetParam().engine_words));
    EXPECT_TRUE(answer.handled) << "the engine's own page would show";
    // The blank check is given the address that failed, not that of the sender still in the
    // window.
    EXPECT_EQ(answer.actions, (RecoveryActions{CheckBlank{GetParam().failed}}));
  }
};

TEST_P(RefusedByTheEngine, GoesBackToThePageBefore) {
  show_page(kStart);
  // The sender is the page in the window and kStart the one before it, so going back leaves the
  // page that would only send the window on again.
  show_page(kSender);
  fail_from_sender();
  EXPECT_EQ(recovery.blank_checked(true, GetParam().failed, at(0s), true),
            (RecoveryActions{GoBack{}}));
}

TEST_P(RefusedByTheEngine, AsTheFirstPageShowsTheNoticeLeadingHome) {
  show_page(kSender);
  fail_from_sender();
  // The failed address goes in, but the notice names kSender: a page that was shown comes before
  // the address handed along, and the notice takes its place. Only with nothing shown is that
  // address used itself.
  EXPECT_EQ(
      recovery.blank_checked(true, GetParam().failed, at(0s), false),
      (RecoveryActions{ShowNotice{notice(NoticeCause::PageNotShown, kStart, kSender, std::nullopt),
                                  Place::InPlace}}));
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedByTheEngine, ::testing::ValuesIn(kRefusedByTheEngine),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(BlankPage, TheNoticeIsNeverLeft) {
  // The notice is committed here. It counts as content of its own, so neither a refusal nor a
  // blank answer may move the window off it.
  fail_and_show(kStart);
  EXPECT_TRUE(recovery.refused(false).empty());
  EXPECT_TRUE(recovery.blank_checked(true, kStart, at(0s), true).empty());
}

TEST_F(BlankPage, NoticeOnItsWayIsNotLeft) {
  (void)recovery.load_failed(failure(kStart));
  // The failure has asked for a notice that has not yet committed. That is enough to hold the
  // window, since going back now would cross the notice on its way.
  EXPECT_TRUE(recovery.refused(false).empty());
  EXPECT_TRUE(recovery.blank_checked(true, kStart, at(0s), true).empty());
}

}  // namespace
}  // namespace vornik
