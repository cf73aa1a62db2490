// Every case of the web-platform-tests file IdnaTestV2.json, run the way its harness runs them:
// the input, with ": / ? # \" percent-encoded, as the host of "https://<input>/x".

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host_case.hpp"
#include "url/url.hpp"
#include "wpt_data.hpp"

namespace vornik::url {
namespace {

using nlohmann::json;

// Cases that cannot pass, by input, with the reason.
const std::map<std::string, std::string>& known_exceptions() {
  // Keys are the decoded input strings, the same form in which GivesExpectedHost passes them to
  // expect_conforms. With the table empty, no case is excused.
  static const std::map<std::string, std::string> table = {};
  return table;
}

// Loaded once, on first use. The parameter range, the test names and the test body all index this
// one vector, so an index means the same case in each.
const std::vector<json>& cases() {
  static const std::vector<json> all = [] {
    std::vector<json> out;
    for (const json& entry : testing::load_wpt_cases("IdnaTestV2.json")) {
      if (!entry.at("input").get<std::string>().empty())
        out.push_back(entry);
    }
    return out;
  }();
  return all;
}

// Keeps these characters inside the host: "a/b" becomes "a%2Fb", so the parser meets the slash
// while checking the host instead of ending the host there. A percent sign is passed through
// unchanged.
std::string encode_delimiters(const std::string& input) {
  std::string out;
  for (char c : input) {
    switch (c) {
      case ':':
        out += "%3A";
        break;
      case '/':
        out += "%2F";
        break;
      case '?':
        out += "%3F";
        break;
      case '#':
        out += "%23";
        break;
      case '\\':
        out += "%5C";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

class IdnaTestData : public ::testing::TestWithParam<std::size_t> {};

TEST_P(IdnaTestData, GivesExpectedHost) {
  const json& entry = cases().at(GetParam());
  const std::string input = entry.at("input").get<std::string>();
  SCOPED_TRACE("input: " + input +
               (entry.contains("comment") ? "  " + entry.at("comment").dump() : std::string()));
  auto url = parse("https://" + encode_delimiters(input) + "/x");
  testing::expect_conforms(known_exceptions(), input,
                           testing::host_problems(url, entry.at("output")));
}

// The range excludes its upper end, so the last index is size() - 1.
INSTANTIATE_TEST_SUITE_P(Wpt, IdnaTestData, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param_info) {
                           return testing::case_name(
                               param_info.param,
                               cases()[param_info.param].at("input").get<std::string>());
                         });

TEST(IdnaTestDataFile, IsPresentAndComplete) {
  // With a missing or shortened file the suite above would shrink to few or no cases and still
  // pass; this lower bound makes that a failure.
  EXPECT_GT(cases().size(), 2000u);
}

}  // namespace
}  // namespace vornik::url
