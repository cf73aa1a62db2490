#pragma once

// Loading of the web-platform-tests data files, shared by the conformance tests.

#include <fstream>
#include <sstream>
#include <string>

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
