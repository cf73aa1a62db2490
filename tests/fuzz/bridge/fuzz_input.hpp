#pragma once

// What the bridge fuzzers share: a check that stops the run, and fields cut at \x01.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace vornik::fuzzing {

inline void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

inline std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    auto end = text.find('\x01', at);
    fields.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) {
      return fields;
    }
    at = end + 1;
  }
}

}  // namespace vornik::fuzzing
