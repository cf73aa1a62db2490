#pragma once

// The file in the test home where the window keeps its habits.

#include <fstream>
#include <sstream>
#include <string>

#include "config/app_configuration.hpp"
#include "support/test_home.hpp"

namespace vornik::testing {

inline std::string kept_state_folder() {
  return test_home() + "/.local/state/" + AppConfiguration::compiled_in().identifier();
}

inline std::string kept_state_path() {
  return kept_state_folder() + "/window-state.json";
}

inline std::string read_kept_file() {
  std::ifstream file(kept_state_path());
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace vornik::testing
