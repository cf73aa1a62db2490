#include "page/navigation_policy.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "config/app_context.hpp"
#include "config/local_content.hpp"
#include "page/external_opening.hpp"
#include "page/requester.hpp"

namespace vornik {
namespace {

// Schemes the window may follow on any host.
constexpr std::array<std::string_view, 3> kInWindowSchemes = {"data", "blob", "about"};

bool is_service_host(const url::Url& url, const AppConfiguration& config) {
  // Only the host counts: scheme, port and credentials are not looked at.
  return url.has_host() && (url.host() == config.primary_service_host() ||
                            url.host() == config.alternate_service_host());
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
  // Plain http would show a page under the service's name that anyone on the way may have
  // written, with nothing in the window to tell: on the default port it comes over HTTPS, as
  // a preloaded strict-transport rule would have it; on another port it does not come at all.
  if (is_service_host(url, config) && url.scheme() == "http") {
    NavigationVerdict verdict{false, std::nullopt};
    verdict.upgrade = !url.port().has_value();
    return verdict;
  }
  if (is_service_host(url, config) || is_in_window_scheme(url.scheme())) {
    return {true, std::nullopt};
  }
  return {false, url.href()};
}

std::string upgraded_to_https(const url::Url& url) {
  constexpr std::string_view kPlain = "http:";
  std::string_view href = url.href();
  if (url.scheme() != "http" || href.substr(0, kPlain.size()) != kPlain) {
    return url.href();
  }
  return "https:" + std::string(href.substr(kPlain.size()));
}

namespace {

// Frames of other origins hand nothing out without the user's gesture. What the rule would
// drop anyway needs no asking who it came from.
bool needs_requester(const std::optional<std::string>& hand_out,
                     const shell::NavigationOrigin& origin) {
  return hand_out && passes_external_opening_rule(*hand_out) && !origin.user_gesture;
}

bool is_web(const url::Url& url) {
  return url.scheme() == "https" || url.scheme() == "http";
}

}  // namespace

bool may_show_in_window(const url::Url& url, const AppConfiguration& config) {
  return !is_web(url) || is_service_host(url, config);
}

NavigationVerdict decide_navigation(const url::Url& url, const shell::NavigationOrigin& origin,
                                    const AppConfiguration& config) {
  NavigationVerdict verdict = decide_navigation(url, config);
  if (verdict.upgrade && !origin.user_gesture &&
      classify_requester(origin, RequestKind::Navigation, config) == Requester::OtherFrame) {
    // A frame of another origin does not move the window.
    verdict.upgrade = false;
  }
  if (verdict.allow || !verdict.hand_out || !passes_external_opening_rule(*verdict.hand_out)) {
    return verdict;
  }
  if (origin.top_level_response) {
    // Let go for a frame, it was the top-level document's: only the user's click sends it out.
    return origin.user_gesture ? verdict : NavigationVerdict{false, std::nullopt};
  }
  if (is_web(url) &&
      classify_requester(origin, RequestKind::Navigation, config) == Requester::OtherFrame) {
    // A frame of another origin browses in its own frame, as in a browser; the window stays.
    NavigationVerdict in_frame{true, std::nullopt};
    in_frame.frame_only = true;
    return in_frame;
  }
  if (!needs_requester(verdict.hand_out, origin)) {
    return verdict;
  }
  switch (classify_requester(origin, RequestKind::Navigation, config)) {
    case Requester::Window:
      return verdict;
    case Requester::WindowOrNewFrame:
      return {false, std::nullopt, true};
    case Requester::OtherFrame:
      break;
  }
  return {false, std::nullopt};
}

std::optional<std::string> decide_new_window(const url::Url& url,
                                             const shell::NavigationOrigin& origin,
                                             const AppConfiguration& config) {
  // No host check: even a service page asked for in a new window goes to the browser.
  std::optional<std::string> hand_out = url.href();
  if (needs_requester(hand_out, origin) &&
      classify_requester(origin, RequestKind::NewWindow, config) != Requester::Window) {
    return std::nullopt;
  }
  return hand_out;
}

shell::NavigationHook make_navigation_policy(shell::AppHandle app) {
  return [app = std::move(app)](const url::Url& url, const shell::NavigationOrigin& origin) {
    NavigationVerdict verdict = decide_navigation(url, origin, app.context().config);
    if (verdict.check_new_frame) {
      return shell::NavigationAnswer::CheckNewFrame;
    }
    if (verdict.upgrade) {
      return shell::NavigationAnswer::UpgradeToHttps;
    }
    if (verdict.frame_only) {
      return shell::NavigationAnswer::AllowFrame;
    }
    if (verdict.hand_out) {
      apply_external_opening_rule(app, *verdict.hand_out);
    }
    return verdict.allow ? shell::NavigationAnswer::Allow : shell::NavigationAnswer::Refuse;
  };
}

shell::NewWindowHook make_new_window_policy(shell::AppHandle app) {
  return [app = std::move(app)](const url::Url& url, const shell::NavigationOrigin& origin) {
    if (std::optional<std::string> hand_out =
            decide_new_window(url, origin, app.context().config)) {
      apply_external_opening_rule(app, *hand_out);
    }
    return shell::NewWindowAnswer::Deny;
  };
}

}  // namespace vornik
