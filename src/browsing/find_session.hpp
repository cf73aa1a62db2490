#pragma once

// Find in the page, as events in and answers out: what the user does in the bar and what the
// engine reports come in; what the engine is to do and what the bar is to show go out.

#include <optional>
#include <string>
#include <string_view>

#include "browsing/find_matches.hpp"

namespace vornik {

struct FindOptions {
  bool case_insensitive = true;
  bool wrap_around = true;
  // One more than is counted, so that the engine tells "more" apart from "exactly".
  int most_matches = kMostCountedMatches + 1;
  friend bool operator==(const FindOptions&, const FindOptions&) = default;
};

struct FindEngineCall {
  enum class Kind { Nothing, Search, Next, Previous, Finish };
  Kind kind = Kind::Nothing;
  std::string text{};  // for Search
  FindOptions options{};
  friend bool operator==(const FindEngineCall&, const FindEngineCall&) = default;
};

struct FindBarView {
  std::string status;
  bool can_move = false;  // the next and previous actions
  friend bool operator==(const FindBarView&, const FindBarView&) = default;
};

struct FindAnswer {
  // For a key: whether the bar takes it from the entry.
  bool taken = true;
  FindEngineCall engine{};
  // None: the bar stays as it shows.
  std::optional<FindBarView> bar{};
  enum class BarChange { None, Open, Close };
  // Open: shown, with the keys in its entry and the entry's text selected.
  BarChange change = BarChange::None;
  // Closed: no highlight stays behind and the keys go back to the page.
  bool page_takes_keys = false;
};

enum class FindKey { Enter, Other };

class FindSession {
 public:
  // `text` is what the entry holds when the event comes.
  FindAnswer open(std::string_view text);
  FindAnswer close();
  // The bar was shown or hidden, by whichever road.
  FindAnswer shown(bool shown);
  FindAnswer text_changed(std::string_view text);
  FindAnswer key_pressed(FindKey key, bool shift, std::string_view text);
  FindAnswer next(std::string_view text);
  FindAnswer previous(std::string_view text);

  // The engine found `count` matches (beyond FindOptions::most_matches: more than it counts).
  FindAnswer found(unsigned long long count);
  FindAnswer not_found();

  FindBarView view() const;

 private:
  FindAnswer search(std::string_view text);
  FindAnswer move(bool forwards, std::string_view text);
  FindAnswer showing();

  bool open_ = false;
  FindMatches matches_{};
  // The text the engine was last asked to find, and whether its first answer is still to come.
  std::string searched_;
  bool awaiting_first_ = false;
};

}  // namespace vornik
