#pragma once

// The page-to-native bridge: the page global __SHELL_INTERNALS__, a relay in a private script
// world of the top-level document, the access check and the dispatch to the command handler.
// Calls travel as script messages; long ones as requests to the shell's own IPC scheme.

#include <webkit/webkit.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "config/access_table.hpp"
#include "shell/gtk/bridge_wire.hpp"
#include "shell/shell.hpp"

namespace vornik::shell::gtk {

class Bridge {
 public:
  Bridge(Services& services, const AccessTable& access, CommandHandler handler)
      : services_(services), access_(access), handler_(std::move(handler)) {}
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Adds the bridge's scripts (top-level frame only) and its message handler to the web
  // view's content manager, for the window and web view with this label, and serves the IPC
  // scheme on the web context.
  void install(WebKitUserContentManager* content, const std::string& label,
               WebKitWebContext* context);

  // One call from a page, as the relay hands it over. Answers through `answer` exactly once.
  void dispatch(const std::string& label, std::string command, const std::string& page_url,
                std::variant<nlohmann::json, Bytes> arguments, Reply::Sink answer);

  // A request to the IPC scheme: a long call from a relay, or anything else, which is refused.
  void serve_ipc_request(WebKitURISchemeRequest* request);

  // What the bridge keeps for each content manager it was installed on.
  struct Endpoint {
    Bridge* bridge;
    WebKitUserContentManager* content;
    std::string label;
    // Known only to this bridge and to the relay's world of this content manager's pages.
    std::string secret;
  };

 private:
  struct Transfer {
    Endpoint* endpoint;
    std::string origin;
    CallHead head;
    // The text after the head, as far as it has come.
    std::string body;
    gint64 started_us;
  };
  void forget(Endpoint* endpoint);
  void drop_stale_transfers();
  void forget_transfers(const Endpoint* endpoint);

  Services& services_;
  const AccessTable& access_;
  CommandHandler handler_;
  std::vector<Endpoint*> endpoints_;
  std::vector<WebKitWebContext*> serving_;
  // Long calls whose pieces are still coming in, by the number handed to their relay.
  std::map<std::uint64_t, Transfer> transfers_;
  std::uint64_t next_transfer_ = 1;
  // What the IPC scheme's handler holds: cleared when the bridge goes, whoever outlives whom.
  std::shared_ptr<Bridge*> self_ = std::make_shared<Bridge*>(this);
};

}  // namespace vornik::shell::gtk
