#pragma once

// What the tests of the permission rules share: a configuration with two service hosts, a
// parser that fails the test on a bad address, and the row of a table of pages.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "config/app_configuration.hpp"
#include "url/url.hpp"
#include "web_features/media_permission.hpp"

namespace vornik::testing {

inline const AppConfiguration& config() {
  static const AppConfiguration record =
      AppConfiguration::with_hosts("app.example.com", "example.com");
  return record;
}

inline url::Url parsed(const std::string& text) {
  auto result = url::parse(text);
  EXPECT_TRUE(result.ok()) << text;
  return result.value();
}

struct PageCase {
  const char* name;
  const char* page;
  PermissionVerdict expected;
};

inline void PrintTo(const PageCase& row, std::ostream* out) {
  *out << row.name;
}

}  // namespace vornik::testing
