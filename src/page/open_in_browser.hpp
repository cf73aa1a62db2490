#pragma once

// Which address File → Open in Browser hands to the default browser for the page the window
// shows: a service page's own, and for the program's own pages the one they stand for.

#include <optional>
#include <string>
#include <string_view>

#include "config/app_configuration.hpp"

namespace vornik {

// `shown_url`: the view's address as the engine gives it.
// - A service page (HTTPS on a service host): that address, path, query and fragment kept.
// - The notice page: the address it failed to show when that is a service page, else the start
//   URL (the notice stands for the service).
// - The local start page: the start URL.
// Nothing for anything else: a page off the service, about:, data:, blob:, the shell's own
// schemes, text that does not parse. Never an address of the program's own schemes.
std::optional<std::string> open_in_browser_address(std::string_view shown_url,
                                                   const AppConfiguration& config);

}  // namespace vornik
