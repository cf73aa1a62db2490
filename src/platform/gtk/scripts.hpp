#pragma once

// The page scripts the shell installs, each embedded by the core module whose protocol it
// speaks, and the names they share with the shell; and the one way the shell installs one.

#include <webkit/webkit.h>

#include <string_view>

#include "bridge/bridge_scripts.hpp"
#include "bridge/wire_names.hpp"
#include "browsing/history_script.hpp"
#include "page/frame_scripts.hpp"
#include "page/opener_script.hpp"
#include "web_features/feature_scripts.hpp"

namespace vornik::platform::gtk {

// Adds the script, run at document start, to the content manager's pages: in the page's own
// world when `world` is null, else in that script world; on none of the addresses of
// `block_list` (null: none left out).
void add_user_script(WebKitUserContentManager* content, std::string_view text,
                     WebKitUserContentInjectedFrames frames, const char* world,
                     const char* const* block_list = nullptr);

}  // namespace vornik::platform::gtk
