#pragma once

// The page's side of the bridge, as a shell installs it in the top-level document: the page
// script defines __SHELL_INTERNALS__ in the page's world; the relay, in the shell's private
// world (kBridgeWorld), cuts long calls into pieces and posts them to kBridgeCallUrl, and sends
// the rest to the message handler kBridgeHandler. The relay's text holds kSecretPlaceholder
// where its endpoint's secret goes.

#include <string>
#include <string_view>

namespace vornik::bridge {

extern const std::string_view kBridgePageScript;
extern const std::string_view kBridgeRelayScript;

// The relay's text with an endpoint's secret in it; everything else was filled at build time.
std::string bridge_relay_script(std::string_view secret);

}  // namespace vornik::bridge
