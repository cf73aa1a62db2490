#pragma once

// Where the find bar stands among the matches of its text, and what it says about it.

#include <string>

namespace vornik {

// The most matches the engine is asked to count; beyond it only "more" is known.
inline constexpr int kMostCountedMatches = 1000;

struct FindMatches {
  enum class Kind { NotSearched, None, Counted, TooMany };
  Kind kind = Kind::NotSearched;
  int count = 0;
  int current = 0;  // 1-based, while Counted
  friend bool operator==(const FindMatches&, const FindMatches&) = default;
};

// A new search found `count` matches (more than kMostCountedMatches: too many to count); the
// engine shows the first of them.
FindMatches first_of(int count);
// The engine moved to the next or previous match, wrapping at either end.
FindMatches next_of(const FindMatches& matches);
FindMatches previous_of(const FindMatches& matches);

// "3 of 12", "No matches"; empty before a search.
std::string find_status_text(const FindMatches& matches);

}  // namespace vornik
