// Every case of the web-platform-tests files urltestdata.json and toascii.json.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host_case.hpp"
#include "url/url.hpp"
#include "wpt_data.hpp"

namespace vornik::url {
namespace {

using nlohmann::json;

// Cases that cannot pass, keyed by input and base ("" for none), with the reason.
const std::map<std::pair<std::string, std::string>, std::string>& known_url_exceptions() {
  // With no entries here, expect_conforms lets no URL case fail. An entry would need the exact
  // pair the test builds, in which a null base becomes "".
  static const std::map<std::pair<std::string, std::string>, std::string> table = {};
  return table;
}

// The system's ICU 72 carries the IDNA mapping of Unicode 15.0; the data expects later versions.
const std::map<std::string, std::string>& known_toascii_exceptions() {
  // Keyed by the input alone, since these cases have no base. Once the ICU in use maps these
  // characters as the data expects, expect_conforms fails on the entry until it is taken out.
  static const std::map<std::string, std::string> table = {
      {"\U0002F868.com",
       "U+2F868 is disallowed before Unicode 16.0, which maps it to U+36FC; ICU 72 has 15.0"},
      {"\u1E9E.com",
       "U+1E9E maps to \"ss\" before Unicode 15.1, which maps it to U+00DF; ICU 72 has 15.0"},
      {"\u1E9E.foo.com",
       "U+1E9E maps to \"ss\" before Unicode 15.1, which maps it to U+00DF; ICU 72 has 15.0"},
  };
  return table;
}

struct Components {
  std::string href, protocol, username, password, host, hostname, port, pathname, search, hash,
      origin;
};

// Renders a parsed URL in the shape the data uses, where an absent part is an empty string. The
// data's "host" includes the port, so it comes from host_with_port(), and "hostname" comes from
// host().
Components components_of(const Url& url) {
  Components c;
  c.href = url.href();
  c.protocol = url.protocol();
  c.username = std::string(url.username());
  c.password = std::string(url.password());
  c.host = url.host_with_port();
  c.hostname = std::string(url.host());
  // An absent port becomes "", not "0", so it can be told from a real port number.
  c.port = url.port() ? std::to_string(*url.port()) : "";
  c.pathname = std::string(url.pathname());
  const auto query = url.query();
  // A missing query and an empty one both give "", without a lone "?". The same goes for the
  // fragment below. The difference between the two can still show in href.
  if (query && !query->empty())
    c.search.append("?").append(*query);
  const auto fragment = url.fragment();
  if (fragment && !fragment->empty())
    c.hash.append("#").append(*fragment);
  c.origin = url.origin();
  return c;
}

const std::vector<json>& url_cases() {
  static const std::vector<json> cases = testing::load_wpt_cases("urltestdata.json");
  return cases;
}

// Parses the input the way the harness does: against the base when one is given.
std::optional<Url> parse_case(const json& entry, bool& base_failed) {
  // Set on each path, so the caller can tell a bad base from an input that failed to parse. Both
  // return nullopt.
  base_failed = false;
  const std::string input = entry.at("input").get<std::string>();
  if (entry.at("base").is_null()) {
    auto url = parse(input);
    return url.ok() ? std::optional<Url>(std::move(url).value()) : std::nullopt;
  }
  auto base = parse(entry.at("base").get<std::string>());
  if (!base.ok()) {
    base_failed = true;
    return std::nullopt;
  }
  auto url = parse(input, &base.value());
  return url.ok() ? std::optional<Url>(std::move(url).value()) : std::nullopt;
}

// The failures of one case, as text; empty when the case passes.
std::string check_url_case(const json& entry) {
  bool base_failed = false;
  const std::optional<Url> url = parse_case(entry, base_failed);
  std::string problems;
  // Most entries have no "failure" key, which counts as false. A base that does not parse also
  // satisfies an expected failure, because parse_case then returns no URL.
  if (entry.value("failure", false)) {
    if (url)
      problems += "expected failure, got " + url->href() + "\n";
    // The failing input must also fail on its own, unless it only fails against the given base.
    if (!entry.contains("relativeTo") && !entry.at("base").is_null()) {
      auto alone = parse(entry.at("input").get<std::string>());
      if (alone.ok())
        problems += "expected failure without base, got " + alone->href() + "\n";
    }
    // Leave before the component checks, which need a parsed URL.
    return problems;
  }
  if (base_failed)
    return "the base did not parse\n";
  if (!url)
    return "did not parse\n";
  const Components got = components_of(*url);
  // Appends to problems instead of stopping, so one run reports all mismatched components of a
  // case. A key the entry leaves out, such as "origin" in some cases, is not compared.
  auto check = [&](const char* key, const std::string& actual) {
    if (!entry.contains(key))
      return;
    const std::string expected = entry.at(key).get<std::string>();
    if (actual != expected) {
      problems += std::string(key) + ": expected \"" + expected + "\", got \"" + actual + "\"\n";
    }
  };
  check("href", got.href);
  check("protocol", got.protocol);
  check("username", got.username);
  check("password", got.password);
  check("host", got.host);
  check("hostname", got.hostname);
  check("port", got.port);
  check("pathname", got.pathname);
  check("search", got.search);
  check("hash", got.hash);
  check("origin", got.origin);
  // The serialization parses again to itself.
  auto again = parse(got.href);
  // No base is passed, as an href has to stand on its own. Success is tested first because
  // again->href() may be read only from a parsed result.
  if (!again.ok()) {
    problems += "href does not parse again\n";
  } else if (again->href() != got.href) {
    problems += "href parses again to " + again->href() + "\n";
  }
  return problems;
}

// The parameter is an index into url_cases(). Within this namespace a plain testing:: means
// vornik::url::testing, so GoogleTest's own names need the leading "::".
class UrlTestData : public ::testing::TestWithParam<std::size_t> {};

TEST_P(UrlTestData, MatchesExpectedComponents) {
  const json& entry = url_cases().at(GetParam());
  const std::string input = entry.at("input").get<std::string>();
  const std::string base = entry.at("base").is_null() ? "" : entry.at("base").get<std::string>();
  SCOPED_TRACE("input: " + input + "  base: " + base);
  const std::string problems = check_url_case(entry);
  // The braced pair takes no part in template deduction, so Key comes from the type of the map.
  testing::expect_conforms(known_url_exceptions(), {input, base}, problems);
}

// The range is computed while tests are being registered, so the data is loaded through a
// function-local static and not a global. The index in each name keeps names unique when two
// inputs reduce to the same letters: index 5 with "a:b" gives "case5_ab".
INSTANTIATE_TEST_SUITE_P(Wpt, UrlTestData, ::testing::Range<std::size_t>(0, url_cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param_info) {
                           return testing::case_name(
                               param_info.param,
                               url_cases()[param_info.param].at("input").get<std::string>());
                         });

// load_wpt returns an empty array for a missing file, which would leave no cases to run. The fixed
// count turns that, or a changed data file, into a failure.
TEST(UrlTestDataFile, IsPresentAndComplete) {
  EXPECT_EQ(url_cases().size(), 880u);
}

const std::vector<json>& toascii_cases() {
  static const std::vector<json> cases = testing::load_wpt_cases("toascii.json");
  return cases;
}

class ToAsciiData : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ToAsciiData, GivesExpectedHost) {
  const json& entry = toascii_cases().at(GetParam());
  const std::string input = entry.at("input").get<std::string>();
  SCOPED_TRACE("input: " + input);
  // The input is placed where the host goes, with a known path behind it, so the whole URL parser
  // is exercised and not the host conversion alone.
  auto url = parse("https://" + input + "/x");
  std::string problems = testing::host_problems(url, entry.at("output"));
  // A delimiter inside the input would end the host early and move the rest into the path: "a/b"
  // would give "/b/x". The path is checked only when a host was expected and the URL parsed.
  if (url.ok() && !entry.at("output").is_null() && url->pathname() != "/x")
    problems += " pathname: " + std::string(url->pathname());
  testing::expect_conforms(known_toascii_exceptions(), input, problems);
}

INSTANTIATE_TEST_SUITE_P(Wpt, ToAsciiData, ::testing::Range<std::size_t>(0, toascii_cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param_info) {
                           return testing::case_name(
                               param_info.param,
                               toascii_cases()[param_info.param].at("input").get<std::string>());
                         });

// As with the URL data, the count catches a file that is missing or has changed.
TEST(ToAsciiDataFile, IsPresentAndComplete) {
  EXPECT_EQ(toascii_cases().size(), 87u);
}

}  // namespace
}  // namespace vornik::url
