#pragma once

// The one way the shell installs the scripts the core lists for every document.

#include <webkit/webkit.h>

#include <string_view>
#include <vector>

#include "bridge/bridge_scripts.hpp"
#include "bridge/wire_names.hpp"
#include "browsing/history_script.hpp"
#include "page/frame_scripts.hpp"
#include "page/opener_script.hpp"
#include "web_features/feature_scripts.hpp"
#include "window/document_scripts.hpp"

namespace vornik::platform::gtk {

// Adds the scripts, each run at document start, in the list's order.
void install_document_scripts(WebKitUserContentManager* content,
                              const std::vector<DocumentScript>& scripts);

// Adds the script, run at document start, to the content manager's pages: in the page's own
// world when `world` is null, else in that script world; on none of the addresses of
// `block_list` (null: none left out).
void add_user_script(WebKitUserContentManager* content, std::string_view text,
                     WebKitUserContentInjectedFrames frames, const char* world,
                     const char* const* block_list = nullptr);

}  // namespace vornik::platform::gtk
