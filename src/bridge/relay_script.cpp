#include <string>

#include "bridge/bridge_scripts.hpp"
#include "bridge/wire_names.hpp"

namespace vornik::bridge {

std::string bridge_relay_script(std::string_view secret) {
  std::string text(kBridgeRelayScript);
  auto at = text.find(kSecretPlaceholder);
  if (at != std::string::npos) {
    text.replace(at, kSecretPlaceholder.size(), secret);
  }
  return text;
}

}  // namespace vornik::bridge
