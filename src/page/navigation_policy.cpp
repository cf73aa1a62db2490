#include "page/navigation_policy.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "config/app_context.hpp"
#include "config/local_content.hpp"
#include "page/external_opening.hpp"

namespace vornik {
namespace {

// Schemes the window may follow on any host.
constexpr std::array<std::string_view, 3> kInWindowSchemes = {"data", "blob", "about"};

bool is_service_host(const url::Url& url, const AppConfiguration& config) {
  // Only the host counts: scheme, port and credentials are not looked at.
  return url.has_host() &&
         (url.host() == config.primaryServiceHost() || url.host() == config.alternateServiceHost());
}

bool is_in_window_scheme(std::string_view scheme) {
  for (std::string_view in_window : kInWindowSchemes) {
    if (scheme == in_window) {
      return true;
    }
  }
  return false;
}

// The shell's own schemes never belong in the window, whatever host they name: pages there
// would count as local content.
bool is_shell_scheme(std::string_view scheme) {
  for (std::string_view own : kShellSchemes) {
    if (scheme == own) {
      return true;
    }
  }
  return false;
}

}  // namespace

NavigationVerdict decide_navigation(const url::Url& url, const AppConfiguration& config) {
  if (is_shell_scheme(url.scheme())) {
    return {false, std::nullopt};
  }
  if (is_service_host(url, config) || is_in_window_scheme(url.scheme())) {
    return {true, std::nullopt};
  }
  return {false, url.href()};
}

std::string decide_new_window(const url::Url& url) {
  // No host check: even a service page asked for in a new window goes to the browser.
  return url.href();
}

shell::NavigationHook make_navigation_policy(shell::AppHandle app) {
  return [app = std::move(app)](const url::Url& url) {
    NavigationVerdict verdict = decide_navigation(url, app.context().config);
    if (verdict.hand_out) {
      apply_external_opening_rule(app, *verdict.hand_out);
    }
    return verdict.allow;
  };
}

shell::NewWindowHook make_new_window_policy(shell::AppHandle app) {
  return [app = std::move(app)](const url::Url& url, shell::NewWindowFeatures /*released*/) {
    apply_external_opening_rule(app, decide_new_window(url));
    return shell::NewWindowAnswer::Deny;
  };
}

}  // namespace vornik
