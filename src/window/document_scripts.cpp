#include "window/document_scripts.hpp"

#include <utility>

#include "bridge/bridge_scripts.hpp"
#include "menu/history_keys.hpp"
#include "page/frame_scripts.hpp"
#include "page/opener_script.hpp"
#include "web_features/feature_scripts.hpp"

namespace vornik {

// Within a world, scripts run in the order they were added. The bridge comes first so that
// every later script, the page's own included, finds __SHELL_INTERNALS__ at its start; the
// frame notes and history keys next, for every frame; then the page-world scripts of the
// window, which call the bridge; the features last, each a closure of its own.
std::vector<DocumentScript> document_scripts(DocumentScriptInputs inputs) {
  std::vector<DocumentScript> scripts;
  auto add = [&scripts](std::string_view name, std::string text, ScriptWorld world,
                        ScriptFrames frames, OwnPages own_pages) {
    scripts.push_back(DocumentScript{name, std::move(text), world, frames, own_pages});
  };
  add("bridge page", std::string(bridge::kBridgePageScript), ScriptWorld::Page,
      ScriptFrames::TopFrame, OwnPages::LeftOut);
  add("bridge relay", std::move(inputs.bridge_relay), ScriptWorld::Program, ScriptFrames::TopFrame,
      OwnPages::LeftOut);
  add("frame note", std::string(kFrameNoteScript), ScriptWorld::Program, ScriptFrames::AllFrames,
      OwnPages::Included);
  add("history keys", menu::history_keys_script(inputs.platform), ScriptWorld::Program,
      ScriptFrames::AllFrames, OwnPages::Included);
  if (inputs.opener_link_listener) {
    add("opener listener", std::string(kOpenerListenerScript), ScriptWorld::Page,
        ScriptFrames::TopFrame, OwnPages::LeftOut);
  }
  for (std::string& script : inputs.initialization_scripts) {
    add("window script", std::move(script), ScriptWorld::Page, ScriptFrames::TopFrame,
        OwnPages::LeftOut);
  }
  add("file drop", std::string(kFileDropScript), ScriptWorld::Program, ScriptFrames::TopFrame,
      OwnPages::Included);
  add("badge page", std::string(kLauncherBadgePageScript), ScriptWorld::Page,
      ScriptFrames::AllFrames, OwnPages::Included);
  add("badge relay", std::string(kLauncherBadgeRelayScript), ScriptWorld::Program,
      ScriptFrames::TopFrame, OwnPages::Included);
  add("storage page", std::string(kStoragePersistencePageScript), ScriptWorld::Page,
      ScriptFrames::AllFrames, OwnPages::Included);
  add("storage relay", std::string(kStoragePersistenceRelayScript), ScriptWorld::Program,
      ScriptFrames::TopFrame, OwnPages::Included);
  return scripts;
}

}  // namespace vornik
