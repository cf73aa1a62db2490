#pragma once

// The scripts every document of the window gets at its start, in the one order a shell adds
// them. Each says in which world it runs, in which frames, and whether the program's own pages
// (the notice pages) get it; a shell installs the list as it stands and adds no script of its
// own.

#include <string>
#include <string_view>
#include <vector>

#include "menu/keys.hpp"

namespace vornik {

// The page's own world, or the one private world of the program's scripts.
enum class ScriptWorld { Page, Program };
enum class ScriptFrames { TopFrame, AllFrames };
// The program's own pages never get the bridge or anything that reaches a command.
enum class OwnPages { Included, LeftOut };

struct DocumentScript {
  // What the script is, for tests and readers; never shown.
  std::string_view name;
  std::string text;
  ScriptWorld world;
  ScriptFrames frames;
  OwnPages own_pages;
};

struct DocumentScriptInputs {
  // Whose keys the history keys' script leaves to the window.
  menu::Platform platform = menu::Platform::Linux;
  // The bridge's relay with this window's secret in it (`bridge_relay_script`).
  std::string bridge_relay;
  // The URL opener's link listener, for the window whose URL opener asked for it.
  bool opener_link_listener = false;
  // The window's own scripts (its settings' `initialization_scripts`), in their order.
  std::vector<std::string> initialization_scripts;
};

std::vector<DocumentScript> document_scripts(DocumentScriptInputs inputs);

}  // namespace vornik
