// Hostile or oversized requests: no crash, work in proportion to the input, and nothing but a
// bounded outcome reaches the page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deep_link/deep_link.hpp"
#include "deep_link_fixture.hpp"

namespace {

using vornik::testing::DeepLinkShell;

// The full length is reserved first, so the multi-megabyte inputs below are built in one
// allocation; zero times gives an empty string.
std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) {
    out += piece;
  }
  return out;
}

const std::string kFffd = "\xEF\xBF\xBD";
constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(DeepLinkBadInput, LinkOfSeveralMebibytesGivesOneCutMessage) {
  struct Case {
    const char* name;
    std::string query;
    bool ok;
    std::string message;
  };
  // The limit of 300 counts scalar values, not bytes. In the first row 6 MiB of text decode to
  // 1,048,576 two-byte characters, of which 300 remain, 600 bytes in all. Rows without an ok=1
  // expect false, and the row of many pairs expects its final ok=0 and msg=end to override half a
  // million earlier ones.
  const Case cases[] = {
      {"long encoded message", "ok=1&msg=" + repeat("%C3%A4", kMiB), true, repeat("\xC3\xA4", 300)},
      {"long invalid utf-8", "msg=" + repeat("%FF%C3", kMiB), false, repeat(kFffd, 300)},
      {"long overlong sequences", "msg=" + repeat("%E0%80%80", kMiB), false, repeat(kFffd, 300)},
      {"many pairs, last ones win", repeat("ok=1&msg=x&", kMiB / 2) + "ok=0&msg=end", false, "end"},
      {"many empty pieces", repeat("&", 4 * kMiB) + "ok=1", true, ""},
      {"long key without value", "msg=" + repeat("m", 4 * kMiB) + "&" + repeat("k", 4 * kMiB),
       false, repeat("m", 300)},
      {"long raw text", "msg=" + repeat("\xF0\x9F\x98\x80", kMiB), false,
       repeat("\xF0\x9F\x98\x80", 300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeepLinkShell shell;
    // The long path and the 1 MiB fragment must leave the outcome untouched, so the expectation
    // depends on the query alone.
    shell.open(
        {"vornikapp://gcal/" + repeat("p/", 1000) + "?" + c.query + "#" + repeat("f", kMiB)});
    EXPECT_EQ(shell.main.scripts, std::vector<std::string>{shell.script_for(c.ok, c.message)});
  }
}

TEST(DeepLinkBadInput, ThousandsOfLinksInOneRequest) {
  constexpr std::size_t kLinks = 5000;
  std::vector<std::string> request;
  for (std::size_t i = 0; i < kLinks; ++i) {
    request.push_back(i % 2 == 0 ? "vornikapp://gcal?ok=1&msg=" + std::to_string(i)
                                 : "https://example.com/" + std::to_string(i));
  }
  {
    DeepLinkShell shell;
    shell.open(request);
    ASSERT_EQ(shell.main.scripts.size(), kLinks / 2);
    // Half of the 5000 links are return links and each takes four window calls: 4 * 5000 / 2 =
    // 10000.
    EXPECT_EQ(shell.main.calls.size(), 4 * kLinks / 2);
    // The last index, 4999, is odd and so an ordinary web link; the last return link carries 4998.
    EXPECT_EQ(shell.main.scripts.back(), shell.script_for(true, std::to_string(kLinks - 2)));
  }
  // One text that does not parse, even at the very end, must keep the 2500 good links before it
  // from acting.
  request.push_back("http://[");
  {
    DeepLinkShell shell;
    shell.open(request);
    EXPECT_TRUE(shell.main.calls.empty());
  }
}

TEST(DeepLinkBadInput, ScriptsStayBoundedWhateverTheMessage) {
  // 300 control characters are the worst case: six bytes each, twice.
  DeepLinkShell shell;
  shell.open({"vornikapp://gcal?msg=" + repeat("%01", 100000)});
  ASSERT_EQ(shell.main.scripts.size(), 1u);
  const std::string longest = shell.script_for(false, std::string(300, '\x01'));
  EXPECT_EQ(shell.main.scripts[0], longest);
  // The empty message already accounts for the quotes in both places, so only the escapes add
  // length: 2 * 300 * 6 = 3600 bytes.
  EXPECT_EQ(longest.size(), shell.script_for(false, "").size() + 2 * 300 * 6);
}

}  // namespace
