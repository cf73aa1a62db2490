/*
 * Checks decide_clipboard_read, which takes the page's URL, the origins of its frames, the
 * configuration and the answers kept by host, and gives a verdict. Ask also carries the host to
 * keep the answer under and the question to show. The first test runs the shared page table with
 * no frames and no answers; the second goes through combinations of frames and earlier answers.
 */
#include "web_features/clipboard_permission.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_cases.hpp"

namespace vornik {
namespace {

using testing::config;
using testing::PageCase;
using testing::parsed;

class ClipboardPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(ClipboardPages, OnlyServicePagesAreAsked) {
  // With no frames and no earlier answers the verdict depends on the page alone, so the table's
  // Ask or Deny can be compared directly.
  EXPECT_EQ(decide_clipboard_read(parsed(GetParam().page), {}, config(), {}).verdict,
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, ClipboardPages,
                         ::testing::ValuesIn(testing::service_and_other_pages()),
                         testing::page_case_name);

struct ReadCase {
  const char* name;
  const char* page;
  std::vector<std::string> frame_origins;
  ClipboardAnswers answers;
  PermissionVerdict verdict;
  // The host and the question are empty unless the verdict is Ask.
  const char* host;
  const char* question;
};

TEST(ClipboardRead, TheAnswerIsThePagesOwnWhileNoFrameOfAnotherOriginCouldHaveAsked) {
  const ReadCase cases[] = {
      {"not asked yet",
       "https://app.example.com/plan",
       {},
       {},
       PermissionVerdict::Ask,
       "app.example.com",
       "app.example.com wants to see what you copied"},
      {"allowed before",
       "https://app.example.com/plan",
       {},
       {{"app.example.com", true}},
       PermissionVerdict::Allow,
       "",
       ""},
      {"refused before",
       "https://app.example.com/plan",
       {},
       {{"app.example.com", false}},
       PermissionVerdict::Deny,
       "",
       ""},
      {"the other service host's answer is its own",
       "https://example.com/plan",
       {},
       {{"app.example.com", true}},
       PermissionVerdict::Ask,
       "example.com",
       "example.com wants to see what you copied"},
      {"frames of the page's origin are the page",
       "https://app.example.com/plan",
       {"https://app.example.com", "https://app.example.com"},
       {{"app.example.com", true}},
       PermissionVerdict::Allow,
       "",
       ""},
      {"a frame of another origin, before any answer",
       "https://app.example.com/plan",
       {"https://widget.example.org"},
       {},
       PermissionVerdict::Deny,
       "",
       ""},
      {"a frame of another origin is not given the page's grant",
       "https://app.example.com/plan",
       {"https://app.example.com", "https://widget.example.org"},
       {{"app.example.com", true}},
       PermissionVerdict::Deny,
       "",
       ""},
      {"a frame of the other service host is another origin",
       "https://app.example.com/plan",
       {"https://example.com"},
       {{"app.example.com", true}},
       PermissionVerdict::Deny,
       "",
       ""},
      {"a frame of the same host on another port is another origin",
       "https://app.example.com/plan",
       {"https://app.example.com:8443"},
       {{"app.example.com", true}},
       PermissionVerdict::Deny,
       "",
       ""},
      {"a frame of the same host over plain HTTP is another origin",
       "https://app.example.com/plan",
       {"http://app.example.com"},
       {{"app.example.com", true}},
       PermissionVerdict::Deny,
       "",
       ""},
      {"an opaque frame",
       "https://app.example.com/plan",
       {"null"},
       {{"app.example.com", true}},
       PermissionVerdict::Deny,
       "",
       ""},
      {"a grant kept for another site's host lets none of its pages read",
       "https://elsewhere.example.org/",
       {},
       {{"elsewhere.example.org", true}},
       PermissionVerdict::Deny,
       "",
       ""},
  };
  for (const ReadCase& c : cases) {
    // Names the row in each failure message, since all rows run inside one test.
    SCOPED_TRACE(c.name);
    ClipboardDecision decision =
        decide_clipboard_read(parsed(c.page), c.frame_origins, config(), c.answers);
    EXPECT_EQ(decision.verdict, c.verdict);
    EXPECT_EQ(decision.host, c.host);
    EXPECT_EQ(decision.question, c.question);
  }
}

}  // namespace
}  // namespace vornik
