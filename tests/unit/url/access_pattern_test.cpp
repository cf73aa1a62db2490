// The access table's patterns: "https://" + host + "/*" with the table's adjustments.

#include <gtest/gtest.h>

#include <string>

#include "url/url_pattern.hpp"

namespace vornik::url {
namespace {

struct MatchCase {
  const char* url;
  bool matches;
};

class ServiceHostPattern : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ServiceHostPattern, MatchesOnlyHttpsOnTheHostWithTheDefaultPort) {
  auto pattern = make_access_pattern("https://app.example.com/*");
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  // The pattern is matched against the parsed URL. By then an upper-case host is lower case and
  // ":443", the https default, is gone, which is why those spellings match.
  auto url = parse(GetParam().url);
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(pattern->matches(url.value()), GetParam().matches) << url->href();
}

// User info, path, query and fragment are free, while scheme, host and port must agree exactly.
// The host is compared whole, so a subdomain, a longer name that starts with it, or the name
// inside another host's path does not match. "/%2e%2e/x" counts as a parent step and is parsed to
// "/x".
INSTANTIATE_TEST_SUITE_P(Urls, ServiceHostPattern,
                         ::testing::Values(MatchCase{"https://app.example.com/", true},
                                           MatchCase{"https://app.example.com", true},
                                           MatchCase{"https://app.example.com/a/b?c=d#e", true},
                                           MatchCase{"https://APP.Example.COM/x", true},
                                           MatchCase{"https://app.example.com:443/x", true},
                                           MatchCase{"https://user:pw@app.example.com/x", true},
                                           MatchCase{"https://app.example.com/%2e%2e/x?#", true},
                                           MatchCase{"http://app.example.com/", false},
                                           MatchCase{"https://app.example.com:8443/", false},
                                           MatchCase{"https://sub.app.example.com/", false},
                                           MatchCase{"https://app.example.com.evil.test/", false},
                                           MatchCase{"https://evil.test/app.example.com/", false},
                                           MatchCase{"wss://app.example.com/", false},
                                           MatchCase{"vornikapp://gcal?ok=1", false}));

TEST(AccessPattern, ReportsTheComponentsTheTableDescribes) {
  auto pattern = make_access_pattern("https://app.example.com/*");
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  EXPECT_EQ(pattern->protocol(), "https");
  EXPECT_EQ(pattern->username(), "*");
  EXPECT_EQ(pattern->password(), "*");
  EXPECT_EQ(pattern->hostname(), "app.example.com");
  // An empty port means the scheme's default port, not any port.
  EXPECT_EQ(pattern->port(), "");
  EXPECT_EQ(pattern->pathname(), "/*");
  EXPECT_EQ(pattern->search(), "*");
  EXPECT_EQ(pattern->hash(), "*");
}

TEST(AccessPattern, MissingOrEmptyPartsBecomeWildcards) {
  // A lambda, so that a failed ASSERT leaves only the current text and the loop goes on to the
  // next.
  const auto check = [&](const char* text) {
    auto pattern = make_access_pattern(text);
    ASSERT_TRUE(pattern.ok()) << pattern.error();
    // Even a written "/" becomes a wildcard, so a pattern for a bare host covers every path on it.
    EXPECT_EQ(pattern->pathname(), "*");
    EXPECT_EQ(pattern->search(), "*");
    EXPECT_EQ(pattern->hash(), "*");
    // The port is the exception: left out, it stays the default and is not widened, so ":1" is
    // refused below.
    EXPECT_EQ(pattern->port(), "");
    EXPECT_TRUE(pattern->matches(parse("https://app.example.com/any/path?q#f").value()));
    EXPECT_FALSE(pattern->matches(parse("https://app.example.com:1/").value()));
  };
  for (const char* text :
       {"https://app.example.com", "https://app.example.com/", "https://app.example.com/?#"}) {
    SCOPED_TRACE(text);
    check(text);
  }
}

// Uses make_url_pattern, which keeps the written "?#" as an empty query and fragment. Such a
// pattern rejects "?q", whereas make_access_pattern accepts "?q#f" for the same text.
TEST(AccessPattern, WithoutTheAdjustmentsAnEmptyQueryMustBeEmpty) {
  auto plain = make_url_pattern("https://app.example.com/?#");
  ASSERT_TRUE(plain.ok()) << plain.error();
  EXPECT_EQ(plain->search(), "");
  EXPECT_FALSE(plain->matches(parse("https://app.example.com/?q").value()));
  EXPECT_TRUE(plain->matches(parse("https://app.example.com/").value()));
}

// A written port replaces the default instead of adding to it, so the same host without a port no
// longer matches.
TEST(AccessPattern, AnExplicitPortIsKept) {
  auto pattern = make_access_pattern("https://app.example.com:8443/*");
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  EXPECT_TRUE(pattern->matches(parse("https://app.example.com:8443/x").value()));
  EXPECT_FALSE(pattern->matches(parse("https://app.example.com/x").value()));
}

// The star may stand for nothing, so "/api/" matches. The slash before it is literal, so "/api"
// and "/apix" do not.
TEST(AccessPattern, FixedPathPrefixes) {
  auto pattern = make_access_pattern("https://app.example.com/api/*");
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  EXPECT_TRUE(pattern->matches(parse("https://app.example.com/api/x").value()));
  EXPECT_TRUE(pattern->matches(parse("https://app.example.com/api/").value()));
  EXPECT_FALSE(pattern->matches(parse("https://app.example.com/api").value()));
  EXPECT_FALSE(pattern->matches(parse("https://app.example.com/apix").value()));
}

// The texts cover named groups in host and path, a group with alternatives, a star that is not
// last, an optional group, a pattern without scheme and host, and a space in the host. Each must
// fail as a value with a message, not be read as a looser pattern.
TEST(AccessPattern, RefusesWhatTheSubsetLacksWithAReason) {
  const auto check = [&](const char* text) {
    auto pattern = make_access_pattern(text);
    // Fatal, since the error text may be read only from a failed result.
    ASSERT_FALSE(pattern.ok());
    EXPECT_FALSE(pattern.error().empty());
  };
  for (const char* text : {"https://:sub.example.com/*", "https://app.example.com/:id",
                           "https://(a|b).example.com/", "https://app.example.com/*/x",
                           "http{s}?://app.example.com/*", "/relative/*", "https://bad host/*"}) {
    SCOPED_TRACE(text);
    check(text);
  }
}

}  // namespace
}  // namespace vornik::url
