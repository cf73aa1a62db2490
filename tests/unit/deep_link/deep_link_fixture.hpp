#pragma once

// A fake shell with a main window, for driving the deep-link handler.

#include <string>
#include <vector>

#include "config/app_context.hpp"
#include "deep_link/deep_link.hpp"
#include "support/fake_services.hpp"

namespace vornik::testing {

inline AppContext deep_link_context(const std::string& primary = "app.vornik.io",
                                    const std::string& alternate = "vornik.io") {
  // The handler reads only the configuration; the rest of the context stays empty.
  return AppContext{AppConfiguration::with_hosts(primary, alternate), {}, nullptr};
}

struct DeepLinkShell {
  explicit DeepLinkShell(AppContext built = deep_link_context())
      : context(std::move(built)), services(context), main(services.add_window("main")) {}

  void open(const std::vector<std::string>& urls) {
    handle_deep_link_urls(urls, services.handle());
  }
  std::string script_for(bool ok, const std::string& message) const {
    return build_return_script(ReturnOutcome{ok, message}, context.config);
  }

  AppContext context;
  FakeServices services;
  FakeWindow& main;
};

inline const std::vector<std::string> kOneReturn = {"restore", "show", "focus", "evaluate"};

}  // namespace vornik::testing
