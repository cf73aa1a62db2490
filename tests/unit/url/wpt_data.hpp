#pragma once

// Loading of the web-platform-tests data files and the verdict on one case, shared by the
// conformance tests.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vornik::url::testing {

inline nlohmann::json load_wpt(const std::string& name) {
  std::ifstream file(std::string(VORNIK_TESTDATA_DIR) + "/wpt/" + name);
  if (!file)
    return nlohmann::json::array();
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(text.str());
}

// The cases of a data file: its objects, without the comment strings between them.
inline std::vector<nlohmann::json> load_wpt_cases(const std::string& name) {
  std::vector<nlohmann::json> cases;
  for (const nlohmann::json& entry : load_wpt(name)) {
    if (entry.is_object())
      cases.push_back(entry);
  }
  return cases;
}

// The end of a case. One listed among the known exceptions is skipped with the list's reason
// and must still fail (one that passes comes off the list); any other must show no problems.
template <typename Key>
void expect_conforms(const std::map<Key, std::string>& known_exceptions, const Key& key,
                     const std::string& problems) {
  const auto exception = known_exceptions.find(key);
  if (exception != known_exceptions.end()) {
    EXPECT_FALSE(problems.empty()) << "listed as a known exception but passes; remove it";
    GTEST_SKIP() << "known exception: " << exception->second << "\n" << problems;
  }
  EXPECT_TRUE(problems.empty()) << problems;
}

// Test names may hold only letters, digits and '_'.
inline std::string case_name(std::size_t index, const std::string& text) {
  std::string name = "case" + std::to_string(index) + "_";
  for (char c : text) {
    if (name.size() > 60)
      break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain)
      name.push_back(c);
  }
  return name;
}

}  // namespace vornik::url::testing
