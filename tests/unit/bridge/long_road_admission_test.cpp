// Who may take the long road, decided without an engine: the request as a scheme handler gets
// it, and the endpoints the transport keeps.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge_scripts.hpp"
#include "bridge/long_road_admission.hpp"
#include "bridge/wire_names.hpp"
#include "config/local_content.hpp"

namespace vornik::bridge {
namespace {

// Two web views' content managers; only their addresses matter.
int views[2];
// Contexts are compared as addresses, so two elements of one array give distinct non-null values
// without a real web view behind them.
const void* const kFirst = &views[0];
const void* const kSecond = &views[1];

// As long as what make_secret gives, 64 characters, and one letter throughout, so a shortened,
// lengthened or altered copy is easy to build from it.
const std::string kFirstSecret(64, 'a');
const std::string kSecondSecret(64, 'b');
const std::string kOrigin = "https://app.vornik.test";
const std::string kCallUrl(kBridgeCallUrl);
const std::string kSecretHeader(kBridgeSecretHeader);

// The order counts: a decision names its endpoint by position in this list, so the first view is 0
// and the second 1.
std::vector<LongRoadEndpoint> endpoints() {
  return {{kFirst, kFirstSecret}, {kSecond, kSecondSecret}};
}

// The one request that must be admitted. Refused cases start from it and spoil one thing, so a
// refusal can be put down to that thing alone. The defaults have to stay a matching pair of view
// and secret.
LongRoadRequest relay_call(const void* context = kFirst, const std::string& secret = kFirstSecret) {
  return {"POST", kCallUrl, {{"Origin", kOrigin}, {kSecretHeader, secret}}, context};
}

// Works on its own copy and leaves headers and context alone, so origin, secret and view still
// match and only the method or address can cause a refusal.
LongRoadRequest with(LongRoadRequest request, std::string_view method, std::string_view url) {
  request.method = method;
  request.url = url;
  return request;
}

LongRoadRequest without_header(LongRoadRequest request, const std::string& name) {
  // The name is compared exactly here, unlike in the admission itself. Spelled in another case it
  // would remove nothing, and the request would stay the admitted one.
  std::erase_if(request.headers, [&](const auto& header) { return header.first == name; });
  return request;
}

// Appended piece by piece: g++ 12 warns falsely on chains of + with literals.
std::string joined(std::initializer_list<std::string_view> texts) {
  std::string text;
  for (std::string_view t : texts) {
    text += t;
  }
  return text;
}

// With the quotes included, a search finds the name only as a whole script string, not as a part
// of a longer one.
std::string quoted(std::string_view name) {
  return joined({"'", name, "'"});
}

TEST(LongRoadAdmission, OnlyARelaysCallWithItsEndpointsSecretIsRead) {
  struct Case {
    const char* name;
    LongRoadRequest request;
    LongRoadAnswer answer;
    // Looked at only for rows that are read; the 0 in refused rows just fills the field.
    std::size_t endpoint;
  };
  // 63 times 'a' and then 'b': the right length, and wrong only at the last index, 63. A
  // comparison of lengths or of a mere beginning would let it through.
  const std::string last_differs = joined({kFirstSecret.substr(0, 63), "b"});
  const Case cases[] = {
      {"the first view's relay", relay_call(), LongRoadAnswer::Read, 0},
      {"the second view's relay", relay_call(kSecond, kSecondSecret), LongRoadAnswer::Read, 1},
      {"header names in another case",
       {"POST", kCallUrl, {{"origin", kOrigin}, {"vornik-bridge-secret", kFirstSecret}}, kFirst},
       LongRoadAnswer::Read,
       0},
      {"another view's secret", relay_call(kFirst, kSecondSecret), LongRoadAnswer::Refuse, 0},
      {"the last character differs", relay_call(kFirst, last_differs), LongRoadAnswer::Refuse, 0},
      {"the secret's beginning", relay_call(kFirst, kFirstSecret.substr(0, 32)),
       LongRoadAnswer::Refuse, 0},
      {"the secret and more", relay_call(kFirst, joined({kFirstSecret, "a"})),
       LongRoadAnswer::Refuse, 0},
      {"an empty secret", relay_call(kFirst, ""), LongRoadAnswer::Refuse, 0},
      {"no secret", without_header(relay_call(), kSecretHeader), LongRoadAnswer::Refuse, 0},
      {"no origin", without_header(relay_call(), "Origin"), LongRoadAnswer::Refuse, 0},
      {"no web view", relay_call(nullptr), LongRoadAnswer::Refuse, 0},
      {"an unknown web view", relay_call(&kOrigin), LongRoadAnswer::Refuse, 0},
      {"GET", with(relay_call(), "GET", kCallUrl), LongRoadAnswer::Refuse, 0},
      {"PUT", with(relay_call(), "PUT", kCallUrl), LongRoadAnswer::Refuse, 0},
      {"the method in lower case", with(relay_call(), "post", kCallUrl), LongRoadAnswer::Refuse, 0},
      {"no method", with(relay_call(), "", kCallUrl), LongRoadAnswer::Refuse, 0},
      {"another address of the scheme",
       with(relay_call(), "POST", joined({kBridgeScheme, "://bridge/other"})),
       LongRoadAnswer::Refuse, 0},
      {"the endpoint with a query", with(relay_call(), "POST", joined({kCallUrl, "?x"})),
       LongRoadAnswer::Refuse, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LongRoadDecision decision = admit_long_road(c.request, endpoints());
    EXPECT_EQ(decision.answer, c.answer);
    // A refusal promises nothing about endpoint or origin, so neither is checked for it. For an
    // admitted call the origin must come back as sent, even where the header was named "origin".
    if (c.answer == LongRoadAnswer::Read) {
      EXPECT_EQ(decision.endpoint, c.endpoint);
      EXPECT_EQ(decision.origin, kOrigin);
    }
  }
}

// Two empty strings count as the same secret, as the test of same_secret below shows. Comparing
// alone would therefore admit this request, whose view, address and origin all match, so an
// endpoint with an empty secret has to be refused for its own sake.
TEST(LongRoadAdmission, AnEndpointWithoutASecretAdmitsNothing) {
  std::vector<LongRoadEndpoint> closed = {{kFirst, ""}};
  EXPECT_EQ(admit_long_road(relay_call(kFirst, ""), closed).answer, LongRoadAnswer::Refuse);
}

TEST(LongRoadAdmission, TheReadCallIsAnsweredForItsOriginOnly) {
  LongRoadDecision decision = admit_long_road(relay_call(), endpoints());
  ASSERT_EQ(decision.answer, LongRoadAnswer::Read);
  // The whole of the headers is compared, so an extra one fails the test as much as a missing one.
  // The allowed origin is the one the request named, not a wildcard.
  HttpHeaders expected = {{"Access-Control-Allow-Origin", kOrigin},
                          {"Cache-Control", "no-store"},
                          {"X-Content-Type-Options", "nosniff"}};
  EXPECT_EQ(decision.headers, expected);
}

// A browser sends the preflight by itself before a cross-origin POST with a custom header, and
// does not put that header's value in it. It must be answered without a secret, but as Preflight
// and never as Read, even when a secret does come along.
TEST(LongRoadAdmission, APreflightIsAnsweredAndGrantsNothing) {
  struct Case {
    const char* name;
    LongRoadRequest request;
    LongRoadAnswer answer;
  };
  LongRoadRequest preflight{"OPTIONS", kCallUrl, {{"Origin", kOrigin}}, kFirst};
  const Case cases[] = {
      {"from a web view", preflight, LongRoadAnswer::Preflight},
      // The engine may ask before it names the view.
      {"without a web view",
       {"OPTIONS", kCallUrl, {{"Origin", kOrigin}}, nullptr},
       LongRoadAnswer::Preflight},
      {"with a secret",
       {"OPTIONS", kCallUrl, {{"Origin", kOrigin}, {kSecretHeader, kFirstSecret}}, kFirst},
       LongRoadAnswer::Preflight},
      {"without an origin", without_header(preflight, "Origin"), LongRoadAnswer::Refuse},
      {"for another address", with(preflight, "OPTIONS", joined({kCallUrl, "/x"})),
       LongRoadAnswer::Refuse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LongRoadDecision decision = admit_long_road(c.request, endpoints());
    EXPECT_EQ(decision.answer, c.answer);
    if (c.answer == LongRoadAnswer::Preflight) {
      // The browser holds the POST back unless the secret's header is named among the allowed
      // ones. The age is in seconds: 600 lets it reuse this answer for ten minutes.
      HttpHeaders expected = {{"Access-Control-Allow-Origin", kOrigin},
                              {"Access-Control-Allow-Methods", "POST"},
                              {"Access-Control-Allow-Headers", kSecretHeader},
                              {"Access-Control-Max-Age", "600"}};
      EXPECT_EQ(decision.headers, expected);
    }
  }
}

TEST(LongRoadSecret, SameOnlyWhenEveryByteIs) {
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    bool same;
  };
  // The rows with a NUL give their length, or the strings would end at it: compared as C strings,
  // both would be "ab" and pass for equal. 0x80 and 0 differ in the top bit alone, which a
  // comparison on seven bits would lose.
  const Case cases[] = {
      {"equal", kFirstSecret, kFirstSecret, true},
      {"both empty", "", "", true},
      {"first byte differs", joined({"x", kFirstSecret.substr(1)}), kFirstSecret, false},
      {"last byte differs", joined({kFirstSecret.substr(0, 63), "x"}), kFirstSecret, false},
      {"a prefix", kFirstSecret.substr(0, 10), kFirstSecret, false},
      {"a NUL inside", std::string("ab\0c", 4), std::string("ab\0d", 4), false},
      {"a high bit", std::string(1, '\x80'), std::string(1, '\0'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(same_secret(c.a, c.b), c.same);
  }
}

TEST(LongRoadSecret, IsFreshHexOfTheSystemsRandomness) {
  auto first = make_secret();
  auto second = make_secret();
  // Both results must hold a value before they are dereferenced below, hence ASSERT and not
  // EXPECT.
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  // Two hex digits stand for one byte, so 64 characters carry 32 bytes. Two equal results in a row
  // would mean a constant or a repeated seed, not chance.
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*first, *second);
}

TEST(BridgeScripts, TheRelayHasOnePlaceForItsSecretAndKnowsItsEndpoint) {
  std::string relay(kBridgeRelayScript);
  std::size_t at = relay.find(kSecretPlaceholder);
  ASSERT_NE(at, std::string::npos);
  // Searching on from the next character finds any second occurrence. With two, filling in just
  // the first would leave a bare placeholder in the script.
  EXPECT_EQ(relay.find(kSecretPlaceholder, at + 1), std::string::npos);
  for (std::string_view name :
       {std::string_view(kBridgeCallUrl), std::string_view(kBridgeSecretHeader),
        std::string_view(kBridgeHandler), kCallEvent, kPartEvent, kReplyEvent}) {
    SCOPED_TRACE(name);
    EXPECT_NE(relay.find(quoted(name)), std::string::npos);
  }
  std::string page(kBridgePageScript);
  // The page and the relay meet only in these event names. Both scripts are checked against the
  // same constants, so a rename in one of them shows up here.
  for (std::string_view name : {kCallEvent, kPartEvent, kReplyEvent}) {
    SCOPED_TRACE(name);
    EXPECT_NE(page.find(quoted(name)), std::string::npos);
  }
}

}  // namespace
}  // namespace vornik::bridge
