#pragma once

// The page-to-native bridge: the page global __SHELL_INTERNALS__, a relay in a private script
// world of the top-level document, the access check and the dispatch to the command handler.
// Calls travel as script messages; long ones as requests to the shell's own IPC scheme.

#include <webkit/webkit.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/access_table.hpp"
#include "shell/gtk/bridge_wire.hpp"
#include "shell/shell.hpp"

namespace vornik::shell::gtk {

// The request header in which a relay's long calls carry their endpoint's secret.
inline constexpr const char* kBridgeSecretHeader = "Vornik-Bridge-Secret";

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
  // A long call whose pieces are still coming in.
  struct Transfer {
    Endpoint* endpoint;
    std::string origin;
    std::optional<CallHead> head;
    // The text after the head, in order, as far as it has come.
    std::string body;
    std::uint64_t next_seq = 0;
    // Pieces that came before their turn.
    std::map<std::uint64_t, std::string> early;
    std::optional<std::uint64_t> last_seq;
    // The last piece's request, which is answered with the call's answer.
    WebKitURISchemeRequest* waiting = nullptr;
    gint64 started_us = 0;
  };
  void forget(Endpoint* endpoint);
  void drop_stale_transfers();
  void forget_transfers(const Endpoint* endpoint);
  void drop_transfer(const std::string& id);
  // Takes one piece into its transfer; false when the piece does not fit it.
  bool take_piece(Transfer& transfer, std::uint64_t seq, GInputStream* stream, std::string rest);

  Services& services_;
  const AccessTable& access_;
  CommandHandler handler_;
  std::vector<Endpoint*> endpoints_;
  std::vector<WebKitWebContext*> serving_;
  // Long calls whose pieces are still coming in, by the name their relay gave them.
  std::map<std::string, Transfer> transfers_;
  // Transfers given up on, so that their late pieces do not start them afresh.
  std::deque<std::string> dropped_;
  // What the IPC scheme's handler holds: cleared when the bridge goes, whoever outlives whom.
  std::shared_ptr<Bridge*> self_ = std::make_shared<Bridge*>(this);
};

}  // namespace vornik::shell::gtk
