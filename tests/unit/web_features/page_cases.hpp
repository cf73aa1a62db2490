#pragma once

// What the tests of the permission rules share: a configuration with two service hosts, a
// parser that fails the test on a bad address, and one table of pages.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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

// The pages of the service and the pages that only look like them, for the rules that are for
// the service's pages alone: Ask marks a page of the service.
inline std::vector<PageCase> service_and_other_pages() {
  return {
      {"primary", "https://app.example.com/", PermissionVerdict::Ask},
      {"primary_path", "https://app.example.com/session/1", PermissionVerdict::Ask},
      {"primary_query_fragment", "https://app.example.com/inbox?tab=2#top", PermissionVerdict::Ask},
      {"alternate", "https://example.com/", PermissionVerdict::Ask},
      {"alternate_path", "https://example.com/x", PermissionVerdict::Ask},
      {"written_default_port", "https://app.example.com:443/", PermissionVerdict::Ask},
      {"other_host", "https://elsewhere.example.org/", PermissionVerdict::Deny},
      {"subdomain", "https://evil.app.example.com/", PermissionVerdict::Deny},
      {"host_as_suffix", "https://app.example.com.evil.org/", PermissionVerdict::Deny},
      {"plain_http", "http://app.example.com/", PermissionVerdict::Deny},
      {"other_port", "https://app.example.com:8443/", PermissionVerdict::Deny},
      {"next_port", "https://app.example.com:444/", PermissionVerdict::Deny},
      {"blob", "blob:https://app.example.com/1234", PermissionVerdict::Deny},
      {"about_blank", "about:blank", PermissionVerdict::Deny},
      {"data", "data:text/html,hi", PermissionVerdict::Deny},
  };
}

inline std::string page_case_name(const ::testing::TestParamInfo<PageCase>& row) {
  return row.param.name;
}

}  // namespace vornik::testing
