/*
 * Checks the list of scripts that document_scripts builds for a window: which ones are in it, in
 * what order, and in which world, frames and pages they run. The tests build a fresh list through
 * window_scripts, which fixes the relay text and two window scripts and lets a test vary the
 * opener listener and the platform. They then find an entry by name with place_of or walk the
 * whole list. Order is checked by comparing indexes in that list.
 */
#include "window/document_scripts.hpp"

#include "menu/history_keys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vornik {
namespace {

// The own-pages test searches script texts for the marker at the end of this string. Change both
// together, or the relay would no longer be recognised there and its check would be skipped.
const std::string kRelay = "relay with secret 5f1c";

std::vector<DocumentScript> window_scripts(bool opener_link_listener,
                                           menu::Platform platform = menu::Platform::Linux) {
  DocumentScriptInputs inputs;
  inputs.platform = platform;
  inputs.bridge_relay = kRelay;
  inputs.opener_link_listener = opener_link_listener;
  // Two different texts, so that a swapped, dropped or repeated script shows when the list is
  // compared.
  inputs.initialization_scripts = {"first();", "second();"};
  return document_scripts(std::move(inputs));
}

// Gives the index of the first script with this name, or -1 when there is none, so one number
// answers for presence, absence and order. Assert that it is at least 0 before indexing with it,
// as -1 would read outside the vector.
std::ptrdiff_t place_of(const std::vector<DocumentScript>& scripts, std::string_view name) {
  auto found = std::find_if(scripts.begin(), scripts.end(),
                            [&](const DocumentScript& script) { return script.name == name; });
  return found == scripts.end() ? -1 : found - scripts.begin();
}

TEST(DocumentScripts, TheBridgeComesBeforeEveryOtherScriptOfThePagesWorld) {
  for (bool listener : {false, true}) {
    std::vector<DocumentScript> scripts = window_scripts(listener);
    ASSERT_EQ(place_of(scripts, "bridge page"), 0);
    // Index 0 is known to be the bridge by now, so a second copy is looked for from 1 on.
    for (std::size_t i = 1; i < scripts.size(); ++i) {
      EXPECT_NE(scripts[i].name, "bridge page") << i;
    }
  }
}

TEST(DocumentScripts, TheWindowsOwnScriptsRunInTheirOrderInTheTopDocumentOfThePagesWorld) {
  std::vector<DocumentScript> scripts = window_scripts(true);
  // Both window scripts carry the same name, so place_of could find only the first of them.
  // Collecting the texts in list order shows the order of both.
  std::vector<std::string> texts;
  for (const DocumentScript& script : scripts) {
    if (script.name == "window script") {
      EXPECT_EQ(script.world, ScriptWorld::Page);
      EXPECT_EQ(script.frames, ScriptFrames::TopFrame);
      texts.push_back(script.text);
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"first();", "second();"}));
  // place_of finds the first window script, so a smaller index puts the listener ahead of both.
  EXPECT_LT(place_of(scripts, "opener listener"), place_of(scripts, "window script"));
}

TEST(DocumentScripts, TheRelayCarriesThisWindowsSecretInTheProgramsWorld) {
  std::vector<DocumentScript> scripts = window_scripts(false);
  std::ptrdiff_t relay = place_of(scripts, "bridge relay");
  ASSERT_GE(relay, 0);
  EXPECT_EQ(scripts[relay].text, kRelay);
  EXPECT_EQ(scripts[relay].world, ScriptWorld::Program);
  EXPECT_EQ(scripts[relay].frames, ScriptFrames::TopFrame);
}

// Whatever can reach a command (the bridge, its secret, a script that calls the bridge) is
// never in a page the program made itself.
TEST(DocumentScripts, NothingThatReachesTheBridgeIsGivenToTheProgramsOwnPages) {
  for (const DocumentScript& script : window_scripts(true)) {
    // The window's own scripts are matched by name because their texts here, such as "first();",
    // contain neither of the two strings searched for.
    bool reaches_bridge = script.text.find("__SHELL_INTERNALS__") != std::string::npos ||
                          script.text.find("5f1c") != std::string::npos ||
                          script.name == "window script";
    if (reaches_bridge) {
      EXPECT_EQ(script.own_pages, OwnPages::LeftOut) << script.name;
    }
  }
}

// Option+Left moves by word on macOS: each platform's script leaves the window its own keys.
TEST(DocumentScripts, TheHistoryKeysAreThePlatformsOwn) {
  for (menu::Platform platform : {menu::Platform::Linux, menu::Platform::MacOS}) {
    std::vector<DocumentScript> scripts = window_scripts(false, platform);
    std::ptrdiff_t keys = place_of(scripts, "history keys");
    ASSERT_GE(keys, 0);
    EXPECT_EQ(scripts[keys].text, menu::history_keys_script(platform));
    EXPECT_EQ(scripts[keys].world, ScriptWorld::Program);
  }
  // The loop compares each text with the result of the same function, so it would also pass if
  // both platforms got one script. This check rules that out.
  EXPECT_NE(menu::history_keys_script(menu::Platform::Linux),
            menu::history_keys_script(menu::Platform::MacOS));
}

TEST(DocumentScripts, TheListenerIsThereOnlyWhenTheOpenerAskedForIt) {
  EXPECT_EQ(place_of(window_scripts(false), "opener listener"), -1);
  EXPECT_GE(place_of(window_scripts(true), "opener listener"), 0);
}

// Frames of the service tell the window of their documents and hand it the history keys
// they leave alone; the page methods of the badge and storage are there in every frame.
TEST(DocumentScripts, WhatFramesNeedRunsInEveryFrame) {
  std::vector<DocumentScript> scripts = window_scripts(false);
  for (std::string_view name : {"frame note", "history keys", "badge page", "storage page"}) {
    std::ptrdiff_t place = place_of(scripts, name);
    ASSERT_GE(place, 0) << name;
    EXPECT_EQ(scripts[place].frames, ScriptFrames::AllFrames) << name;
  }
}

TEST(DocumentScripts, EveryScriptHasTextAndANameOfItsOwnOutsideTheWindowsScripts) {
  std::vector<DocumentScript> scripts = window_scripts(true);
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    EXPECT_FALSE(scripts[i].text.empty()) << scripts[i].name;
    for (std::size_t j = i + 1; j < scripts.size(); ++j) {
      // Each pair is compared once, with j above i. Skipping on the left name is enough: if only
      // the right one is a window script, the names differ anyway, and the two window scripts meet
      // with one of them on the left.
      if (scripts[i].name != "window script") {
        EXPECT_NE(scripts[i].name, scripts[j].name);
      }
    }
  }
}

}  // namespace
}  // namespace vornik
