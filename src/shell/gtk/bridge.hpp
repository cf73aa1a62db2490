#pragma once

// The page-to-native bridge: the page global __SHELL_INTERNALS__, a relay in a private script
// world of the top-level document, the access check and the dispatch to the command handler.

#include <webkit/webkit.h>

#include <string>

#include "config/access_table.hpp"
#include "shell/shell.hpp"

namespace vornik::shell::gtk {

class Bridge {
 public:
  Bridge(Services& services, const AccessTable& access, CommandHandler handler)
      : services_(services), access_(access), handler_(std::move(handler)) {}
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Adds the bridge's scripts (top-level frame only) and its message handler to the web
  // view's content manager, for the window and web view with this label.
  void install(WebKitUserContentManager* content, const std::string& label);

  // One call from a page, as the relay hands it over. Answers through `answer` exactly once.
  void dispatch(const std::string& label, std::string command, const std::string& page_url,
                std::variant<nlohmann::json, Bytes> arguments, Reply::Sink answer);

 private:
  Services& services_;
  const AccessTable& access_;
  CommandHandler handler_;
};

}  // namespace vornik::shell::gtk
