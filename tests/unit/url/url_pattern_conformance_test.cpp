// The cases of the web-platform-tests file urlpatterntestdata.json that fall in the supported
// subset of URL patterns (see url/url_pattern.hpp). A case is outside the subset when its
// pattern uses options, or when the constructor refuses it as unsupported; such cases are
// skipped with the refusal text, every other case must pass.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "url/url_pattern.hpp"
#include "wpt_data.hpp"

namespace vornik::url {
namespace {

using nlohmann::json;

// Cases in the subset that cannot pass, by index, with the reason.
const std::map<std::size_t, std::string>& known_exceptions() {
  // The index counts positions in cases(), which leaves out the comment strings of the file. Cases
  // added or removed ahead of an entry shift its index.
  static const std::map<std::size_t, std::string> table = {};
  return table;
}

const std::vector<json>& cases() {
  static const std::vector<json> all = testing::load_wpt_cases("urlpatterntestdata.json");
  return all;
}

// Serves both the pattern dictionaries and the match inputs. A key that is absent leaves its field
// unset, which stays distinct from a key given as "".
UrlPatternInit init_from(const json& object) {
  UrlPatternInit init;
  auto take = [&object](const char* key, std::optional<std::string>& field) {
    if (object.contains(key))
      field = object.at(key).get<std::string>();
  };
  take("protocol", init.protocol);
  take("username", init.username);
  take("password", init.password);
  take("hostname", init.hostname);
  take("port", init.port);
  take("pathname", init.pathname);
  take("search", init.search);
  take("hash", init.hash);
  take("baseURL", init.base_url);
  return init;
}

// Tells a refusal from a genuine error by its text alone. The constructor's messages must
// therefore keep this phrase, or refused cases turn up as failures in run_case.
bool is_unsupported(const std::string& error) {
  return error.find("is not supported") != std::string::npos;
}

// Either outside_subset is set and note says why, or problems holds the mismatches, empty for a
// pass.
struct Outcome {
  bool outside_subset = false;
  std::string note;  // the refusal, for a case outside the subset
  std::string problems;
};

// Builds the pattern, then compares its components, then tries the match. A refusal or a
// constructor failure ends the case early, as there is no pattern to look at.
Outcome run_case(const json& entry) {
  Outcome outcome;
  const json& args = entry.at("pattern");
  // "expected_obj" holds either the string "error" or an object of components. Comparing an object
  // with the string is simply false.
  const bool expect_error = entry.contains("expected_obj") && entry.at("expected_obj") == "error";
  for (const json& arg : args) {
    // An object in first place is the pattern dictionary, and one in a later place is the options.
    // Comparing addresses finds the first element: ["/a", {...}] is left out, [{...}] is not. With
    // no arguments the loop body does not run, so at(0) cannot throw.
    if (arg.is_object() && &arg != &args.at(0)) {
      outcome.outside_subset = true;
      outcome.note = "pattern options are not supported";
      return outcome;
    }
  }
  std::optional<Result<UrlPattern, std::string>> made;
  if (args.empty()) {
    made.emplace(make_url_pattern(UrlPatternInit{}));
  } else if (args.at(0).is_string()) {
    // Owns the text of the base, because make_url_pattern is given only a view of it.
    std::optional<std::string> base;
    if (args.size() > 1 && args.at(1).is_string())
      base = args.at(1).get<std::string>();
    made.emplace(make_url_pattern(args.at(0).get<std::string>(),
                                  base ? std::optional<std::string_view>(*base) : std::nullopt));
  } else if (args.size() > 1 && args.at(1).is_string()) {
    // A dictionary with a separate base URL is a type error.
    made.emplace(fail(std::string("a base URL beside a dictionary")));
  } else {
    made.emplace(make_url_pattern(init_from(args.at(0))));
  }
  // The refusal is looked at before expect_error, so an unsupported pattern is skipped even where
  // the data expects an error. The message made above for a dictionary with a base lacks the
  // refusal phrase and so counts as a real error.
  if (!made->ok()) {
    if (is_unsupported(made->error())) {
      outcome.outside_subset = true;
      outcome.note = made->error();
    } else if (!expect_error) {
      outcome.problems = "constructor failed: " + made->error() + "\n";
    }
    return outcome;
  }
  if (expect_error) {
    outcome.problems = "the constructor should have failed\n";
    return outcome;
  }
  const UrlPattern& pattern = made->value();
  // The pointers refer to strings held by the pattern inside made, which lives until the function
  // returns.
  const std::map<std::string, const std::string*> got = {
      {"protocol", &pattern.protocol()}, {"username", &pattern.username()},
      {"password", &pattern.password()}, {"hostname", &pattern.hostname()},
      {"port", &pattern.port()},         {"pathname", &pattern.pathname()},
      {"search", &pattern.search()},     {"hash", &pattern.hash()}};
  if (entry.contains("exactly_empty_components")) {
    for (const json& key : entry.at("exactly_empty_components")) {
      const std::string& value = *got.at(key.get<std::string>());
      if (!value.empty()) {
        outcome.problems += key.get<std::string>() + ": expected empty, got \"" + value + "\"\n";
      }
    }
  }
  // Here "expected_obj" is an object, since "error" has returned above. Components it does not
  // name are not compared.
  if (entry.contains("expected_obj")) {
    const json& expected = entry.at("expected_obj");
    for (const auto& [key, value] : got) {
      if (!expected.contains(key))
        continue;
      const std::string want = expected.at(key).get<std::string>();
      if (*value != want) {
        outcome.problems += key + ": expected \"" + want + "\", got \"" + *value + "\"\n";
      }
    }
  }
  if (entry.contains("inputs") && entry.contains("expected_match")) {
    const json& inputs = entry.at("inputs");
    const json& expected = entry.at("expected_match");
    // The expected match is an object when the pattern should match. Only the yes or no is
    // compared, not the groups listed inside.
    const bool want = expected.is_object();
    bool matched = false;
    if (inputs.empty()) {
      matched = pattern.matches(UrlPatternInit{});
    } else if (inputs.at(0).is_string()) {
      // Declared outside the block that parses it, so that the pointer passed to parse below stays
      // valid.
      std::optional<Url> base;
      bool base_ok = true;
      if (inputs.size() > 1) {
        auto parsed_base = parse(inputs.at(1).get<std::string>());
        base_ok = parsed_base.ok();
        if (base_ok)
          base = std::move(parsed_base).value();
      }
      // A base or an input that does not parse leaves matched false, which is the right result for
      // a case that expects no match.
      if (base_ok) {
        auto url = parse(inputs.at(0).get<std::string>(), base ? &*base : nullptr);
        matched = url.ok() && pattern.matches(url.value());
      }
    } else if (inputs.size() == 1) {
      matched = pattern.matches(init_from(inputs.at(0)));
    }
    // NOTE: an expected "error" (a dictionary with a base URL beside it) shows here as no match.
    if (matched != want) {
      outcome.problems += std::string("expected ") + (want ? "a match" : "no match") + ", got " +
                          (matched ? "a match" : "no match") + "\n";
    }
  }
  return outcome;
}

class UrlPatternTestData : public ::testing::TestWithParam<std::size_t> {};

TEST_P(UrlPatternTestData, MatchesExpectations) {
  const json& entry = cases().at(GetParam());
  SCOPED_TRACE("pattern: " + entry.at("pattern").dump() +
               (entry.contains("inputs") ? "  inputs: " + entry.at("inputs").dump() : ""));
  const Outcome outcome = run_case(entry);
  // GTEST_SKIP returns from the test body, so a case outside the subset does not reach the verdict
  // below.
  if (outcome.outside_subset)
    GTEST_SKIP() << "outside the supported subset: " << outcome.note;
  testing::expect_conforms(known_exceptions(), GetParam(), outcome.problems);
}

// Named after the pattern's JSON with the punctuation dropped: index 0 with [{"pathname":"/foo"}]
// gives "case0_pathnamefoo".
INSTANTIATE_TEST_SUITE_P(Wpt, UrlPatternTestData, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param_info) {
                           return testing::case_name(
                               param_info.param, cases()[param_info.param].at("pattern").dump());
                         });

// Runs all cases again only to count them; their problems are left to the parameterized test.
TEST(UrlPatternTestDataFile, CountsCasesInSubset) {
  ASSERT_EQ(cases().size(), 340u);
  std::size_t inside = 0;
  for (const json& entry : cases())
    inside += run_case(entry).outside_subset ? 0 : 1;
  std::cout << "URL pattern cases in the supported subset: " << inside << " of " << cases().size()
            << "\n";
  // Skipped cases do not fail, so without this check a constructor that refused every pattern
  // would leave the suite green.
  EXPECT_GT(inside, 0u);
}

}  // namespace
}  // namespace vornik::url
