/*
 * Checks the find bar's position among the matches, where each move gives a new value and the
 * status text is the only thing compared.
 */
#include "browsing/find_matches.hpp"

#include <gtest/gtest.h>

namespace vornik {
namespace {

// three stays at the first match throughout, as the later step back from it to "3 of 3" shows.
TEST(FindMatches, NextAndPreviousWrapAtBothEnds) {
  FindMatches three = first_of(3);
  EXPECT_EQ(find_status_text(three), "1 of 3");
  FindMatches second = next_of(three);
  EXPECT_EQ(find_status_text(second), "2 of 3");
  EXPECT_EQ(find_status_text(next_of(next_of(second))), "1 of 3");
  EXPECT_EQ(find_status_text(previous_of(three)), "3 of 3");
  EXPECT_EQ(find_status_text(previous_of(second)), "1 of 3");
  EXPECT_EQ(find_status_text(next_of(first_of(1))), "1 of 1");
}

struct TextCase {
  const char* name;
  FindMatches matches;
  const char* text;
};

TEST(FindMatches, WhatTheBarSays) {
  // 1000 matches are still counted and 1001 are not. Moving when there is nothing to move among,
  // or too much, leaves the message as it was.
  const TextCase cases[] = {
      {"BeforeASearch", FindMatches{}, ""},
      {"NothingFound", first_of(0), "No matches"},
      {"Counted", first_of(12), "1 of 12"},
      {"AsManyAsCounted", first_of(kMostCountedMatches), "1 of 1000"},
      {"TooManyToCount", first_of(kMostCountedMatches + 1), "More than 1000 matches"},
      {"MovingInNothing", next_of(first_of(0)), "No matches"},
      {"MovingInTooMany", previous_of(first_of(5000)), "More than 1000 matches"},
  };
  for (const TextCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(find_status_text(row.matches), row.text);
  }
}

}  // namespace
}  // namespace vornik
