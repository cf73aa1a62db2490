#pragma once

// The page-to-native bridge on WebKitGTK: the page global __SHELL_INTERNALS__, a relay in a
// private script world of the top-level document, and the two roads by which calls reach the
// core's bridge (src/bridge): script messages, and for long calls requests to the shell's own
// IPC scheme.

#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/call_gate.hpp"
#include "bridge/transfers.hpp"
#include "config/access_table.hpp"
#include "shell/shell.hpp"

namespace vornik::platform::gtk {

class Bridge {
 public:
  Bridge(shell::Services& services, const AccessTable& access, shell::CommandHandler handler)
      : gate_(services, access, std::move(handler)), transfers_(gate_) {}
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Listens to the bridge's message handler on the web view's content manager, for the
  // window and web view with this label, and serves the IPC scheme on the web context. Gives
  // the relay with this endpoint's secret, for the window's scripts (document_scripts).
  std::string install(WebKitUserContentManager* content, const std::string& label,
                      WebKitWebContext* context);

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

  const bridge::CallGate& gate() const { return gate_; }

 private:
  void forget(Endpoint* endpoint);

  bridge::CallGate gate_;
  bridge::Transfers transfers_;
  std::vector<Endpoint*> endpoints_;
  std::vector<WebKitWebContext*> serving_;
  // What the IPC scheme's handler holds: cleared when the bridge goes, whoever outlives whom.
  std::shared_ptr<Bridge*> self_ = std::make_shared<Bridge*>(this);
};

}  // namespace vornik::platform::gtk
