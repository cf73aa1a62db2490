/*
 * Plays scripts of user actions and engine reports against a FindSession, with no engine and no
 * window. Each Step goes through run(), which makes the matching call and returns the session's
 * FindAnswer: what to ask of the engine, whether the key was taken and what the bar should now
 * show. The session carries its state from step to step, so order matters: a change of text asks
 * for a search, and the Found step that follows supplies the total that later moves count within.
 */
#include "browsing/find_session.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vornik {
namespace {

using Call = FindEngineCall::Kind;

// User actions and the engine's reports share one enum, so a script can put a report at any point
// between two actions.
enum class Event {
  Open,
  Shown,
  Hidden,
  Type,
  Enter,
  ShiftEnter,
  OtherKey,
  Next,
  Previous,
  Found,
  Failed
};

// The default text makes a bare {Event::Enter} mean that the entry still holds what was searched.
// Giving Enter another text plays a user who typed and pressed the key before the change was
// announced. The count matters to Found alone.
struct Step {
  Event event;
  const char* text = "quince";  // what the entry holds
  unsigned long long count = 0;
};

// OtherKey is sent with the same true flag as ShiftEnter, so the flag by itself must not be enough
// for the bar to take a key. The switch has no default, which lets the compiler warn when a new
// event has no case.
FindAnswer run(FindSession& session, const Step& step) {
  switch (step.event) {
    case Event::Open:
      return session.open(step.text);
    case Event::Shown:
      return session.shown(true);
    case Event::Hidden:
      return session.shown(false);
    case Event::Type:
      return session.text_changed(step.text);
    case Event::Enter:
      return session.key_pressed(FindKey::Enter, false, step.text);
    case Event::ShiftEnter:
      return session.key_pressed(FindKey::Enter, true, step.text);
    case Event::OtherKey:
      return session.key_pressed(FindKey::Other, true, step.text);
    case Event::Next:
      return session.next(step.text);
    case Event::Previous:
      return session.previous(step.text);
    case Event::Found:
      return session.found(step.count);
    case Event::Failed:
      return session.not_found();
  }
  return {};
}

// The bar opened on "quince", which the engine found `count` times.
std::vector<Step> searched(unsigned long long count) {
  // Opening with an empty text asks nothing of the engine; the Type step starts the search and
  // Found answers it.
  return {{Event::Open, ""}, {Event::Shown}, {Event::Type}, {Event::Found, "", count}};
}

// Takes the steps by value and appends to that copy, so one opening script can be extended
// differently in each row.
std::vector<Step> then(std::vector<Step> steps, std::initializer_list<Step> more) {
  steps.insert(steps.end(), more);
  return steps;
}

// The last call and the taken flag describe the final step only, while the status is the bar's
// text after the whole script.
struct ScriptCase {
  const char* name;
  std::vector<Step> steps;
  Call last_call;      // what the last step asks of the engine
  const char* status;  // what the bar says at the end
  bool taken = true;   // whether the last step's key is the bar's
};

TEST(FindSession, EnterShiftEnterAndTheEnds) {
  // With three matches the place starts at 1: Enter gives 2, then 3, then 1 again, and ShiftEnter
  // from 1 gives 3. A report that follows a move leaves the total alone, so Found with 1 after
  // Enter still shows "2 of 3". With 5000 matches no place is shown, yet the move is still asked
  // for.
  const ScriptCase cases[] = {
      {"FoundCountsFromTheFirst", searched(3), Call::Nothing, "1 of 3"},
      {"EnterGoesForward", then(searched(3), {{Event::Enter}}), Call::Next, "2 of 3"},
      {"ShiftEnterGoesBackAndWrapsAtTheStart", then(searched(3), {{Event::ShiftEnter}}),
       Call::Previous, "3 of 3"},
      {"EnterWrapsAtTheEnd", then(searched(3), {{Event::Enter}, {Event::Enter}, {Event::Enter}}),
       Call::Next, "1 of 3"},
      {"ShiftEnterUndoesEnter", then(searched(3), {{Event::Enter}, {Event::ShiftEnter}}),
       Call::Previous, "1 of 3"},
      {"NextAndPreviousAsTheKeys",
       then(searched(3), {{Event::Next}, {Event::Next}, {Event::Previous}}), Call::Previous,
       "2 of 3"},
      {"OneMatchStaysTheOne", then(searched(1), {{Event::ShiftEnter}}), Call::Previous, "1 of 1"},
      {"NoMatchesGoNowhere", then(searched(0), {{Event::Enter}}), Call::Nothing, "No matches"},
      {"TooManyStillMove", then(searched(5000), {{Event::ShiftEnter}}), Call::Previous,
       "More than 1000 matches"},
      {"TheEnginesReportOfAMoveIsNoNewCount",
       then(searched(3), {{Event::Enter}, {Event::Found, "", 1}}), Call::Nothing, "2 of 3"},
      {"EnterBeforeThePauseSearchesWhatIsThere", then(searched(3), {{Event::Enter, "quinces"}}),
       Call::Search, "1 of 3"},
      {"OtherKeysAreTheEntrys", then(searched(3), {{Event::OtherKey}}), Call::Nothing, "1 of 3",
       false},
      {"EmptyTextFinishes", then(searched(3), {{Event::Type, ""}}), Call::Finish, ""},
      {"ClosingFinishes", then(searched(3), {{Event::Hidden}}), Call::Finish, ""},
      {"ClosedDoesNotMove", then(searched(3), {{Event::Hidden}, {Event::Enter}}), Call::Nothing,
       ""},
      {"OpenedAgainOverASearchKeepsIt", then(searched(3), {{Event::Enter}, {Event::Open}}),
       Call::Nothing, "2 of 3"},
      {"OpenedAfterClosingSearchesAgain", then(searched(3), {{Event::Hidden}, {Event::Open}}),
       Call::Search, ""},
  };
  for (const ScriptCase& row : cases) {
    SCOPED_TRACE(row.name);
    FindSession session;
    // Overwritten at every step, so the checks below see the answer to the last one.
    FindAnswer last;
    for (const Step& step : row.steps) {
      last = run(session, step);
    }
    EXPECT_EQ(last.engine.kind, row.last_call);
    EXPECT_EQ(last.taken, row.taken);
    EXPECT_EQ(session.view().status, row.status);
  }
}

// The report is a single Found or Failed step, and the bar is the complete view expected right
// after it.
struct CountCase {
  const char* name;
  Step report;
  FindBarView bar;
};

TEST(FindSession, WhatTheBarSaysOfTheEnginesCount) {
  // The edge lies between 1000, still shown as an exact total, and 1001, which shows only that
  // there are more. The last row is the largest 32-bit unsigned number. The flag is false just
  // where there is nothing to move to.
  const CountCase cases[] = {
      {"Failed", {Event::Failed}, {"No matches", false}},
      {"NoneFound", {Event::Found, "", 0}, {"No matches", false}},
      {"One", {Event::Found, "", 1}, {"1 of 1", true}},
      {"Many", {Event::Found, "", 12}, {"1 of 12", true}},
      {"AsManyAsCounted", {Event::Found, "", 1000}, {"1 of 1000", true}},
      {"OneMoreThanCounted", {Event::Found, "", 1001}, {"More than 1000 matches", true}},
      {"TheEnginesMost", {Event::Found, "", 4294967295ULL}, {"More than 1000 matches", true}},
  };
  for (const CountCase& row : cases) {
    SCOPED_TRACE(row.name);
    FindSession session;
    // A search has to be under way before the report, since a report is read as a new count only
    // in answer to one.
    session.open("");
    session.text_changed("quince");
    FindAnswer answer = run(session, row.report);
    // Stops the test here if the answer has no bar, because the next line dereferences it.
    ASSERT_TRUE(answer.bar);
    EXPECT_EQ(*answer.bar, row.bar);
  }
}

TEST(FindSession, TheEngineIsAskedCaseInsensitivelyWrappingAndToCountOneMore) {
  FindSession session;
  FindAnswer answer = session.text_changed("Quince");
  // Asking for one match beyond the limit is what tells exactly 1000 matches from more: a search
  // capped at 1000 would report 1000 for both.
  FindEngineCall expected{Call::Search, "Quince", FindOptions{true, true, kMostCountedMatches + 1}};
  EXPECT_EQ(answer.engine, expected);
  // Until the engine reports there is no count to show, so the answer leaves the bar as it is.
  EXPECT_FALSE(answer.bar);
}

TEST(FindSession, OpeningTakesTheKeysAndClosingGivesThemToThePage) {
  FindSession session;
  FindAnswer opened = session.open("");
  EXPECT_EQ(opened.change, FindAnswer::BarChange::Open);
  EXPECT_EQ(opened.engine.kind, Call::Nothing);
  // Closing happens in two steps: close() only asks for the bar to go, and the later shown(false)
  // hands the keys to the page and empties the status.
  EXPECT_EQ(session.close().change, FindAnswer::BarChange::Close);
  FindAnswer hidden = session.shown(false);
  EXPECT_TRUE(hidden.page_takes_keys);
  ASSERT_TRUE(hidden.bar);
  EXPECT_EQ(*hidden.bar, (FindBarView{"", false}));
}

}  // namespace
}  // namespace vornik
