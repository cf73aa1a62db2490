#pragma once

// Where the main window may go, and what becomes of requests for new windows.

#include <optional>
#include <string>

#include "config/app_configuration.hpp"
#include "shell/shell.hpp"
#include "url/url.hpp"

namespace vornik {

struct NavigationVerdict {
  bool allow = false;
  // The URL text to apply the external-opening rule to, when the navigation is refused.
  std::optional<std::string> hand_out;
  // Refused, but whether anything leaves depends on whether this is a new frame's first load:
  // ask again once that is known.
  bool check_new_frame = false;
  // Refused, and the window loads the same address over HTTPS instead.
  bool upgrade = false;
  // Allowed for a frame of another origin browsing in its own frame; never for the top-level
  // document, whose response of it is refused.
  bool frame_only = false;
};

// The address with "https:" for "http:", all else the same: what a plain http address of a
// service host is loaded as.
std::string upgraded_to_https(const url::Url& url);

// The decision table alone, as if the window itself asked.
NavigationVerdict decide_navigation(const url::Url& url, const AppConfiguration& config);

// The same, with who asked: a frame of another origin hands nothing out without the user.
NavigationVerdict decide_navigation(const url::Url& url, const shell::NavigationOrigin& origin,
                                    const AppConfiguration& config);

// Whether the top-level document may show a response from this address: never a web page of
// another host (frames of other hosts show theirs in their frame).
bool may_show_in_window(const url::Url& url, const AppConfiguration& config);

// The text to apply the external-opening rule to, if any; the answer is always deny.
std::optional<std::string> decide_new_window(const url::Url& url,
                                             const shell::NavigationOrigin& origin,
                                             const AppConfiguration& config);

// The hooks attached to the main window, each owning its copy of the handle.
shell::NavigationHook make_navigation_policy(shell::AppHandle app);
shell::NewWindowHook make_new_window_policy(shell::AppHandle app);

}  // namespace vornik
