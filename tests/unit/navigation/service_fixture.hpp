#pragma once

// A context with test service hosts, and a fake shell that records what is handed out.

#include <cstdlib>

#include "config/app_context.hpp"
#include "support/fake_services.hpp"

namespace vornik::testing {

inline constexpr const char* kPrimaryHost = "app.vornik.test";
inline constexpr const char* kAlternateHost = "vornik.test";

inline const AppContext& service_context() {
  static const AppContext context = [] {
    auto built = build_app_context(AppConfiguration::with_hosts(kPrimaryHost, kAlternateHost));
    if (!built) {
      std::abort();
    }
    return std::move(built).value();
  }();
  return context;
}

}  // namespace vornik::testing
