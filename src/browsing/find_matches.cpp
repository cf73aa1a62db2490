/*
 * Follows the find bar's place by arithmetic alone, without asking the engine. A new search gives
 * the starting value, each step returns a changed copy, and the status text is built from the
 * result. Only a Counted value has a place to move.
 */
#include "browsing/find_matches.hpp"

#include "browsing/browsing_texts.hpp"

namespace vornik {

FindMatches first_of(int count) {
  if (count <= 0) {
    return {FindMatches::Kind::None, 0, 0};
  }
  // 1000 matches are still counted; 1001 are not, and the number is dropped.
  if (count > kMostCountedMatches) {
    return {FindMatches::Kind::TooMany, 0, 0};
  }
  return {FindMatches::Kind::Counted, count, 1};
}

FindMatches next_of(const FindMatches& matches) {
  if (matches.kind != FindMatches::Kind::Counted) {
    return matches;
  }
  FindMatches moved = matches;
  // From 12 of 12 this goes to 1, from 3 to 4.
  moved.current = matches.current >= matches.count ? 1 : matches.current + 1;
  return moved;
}

FindMatches previous_of(const FindMatches& matches) {
  if (matches.kind != FindMatches::Kind::Counted) {
    return matches;
  }
  FindMatches moved = matches;
  moved.current = matches.current <= 1 ? matches.count : matches.current - 1;
  return moved;
}

std::string find_status_text(const FindMatches& matches) {
  switch (matches.kind) {
    case FindMatches::Kind::NotSearched:
      return "";
    case FindMatches::Kind::None:
      return std::string(kNoMatchesText);
    case FindMatches::Kind::TooMany:
      return std::string(kTooManyMatchesPrefix) + std::to_string(kMostCountedMatches) +
             std::string(kTooManyMatchesSuffix);
    case FindMatches::Kind::Counted:
      return std::to_string(matches.current) + std::string(kMatchOfText) +
             std::to_string(matches.count);
  }
  return "";
}

}  // namespace vornik
