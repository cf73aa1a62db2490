// Calls that hostile pages forge, on both roads of the bridge (one message, and the long road
// that a call with a long string takes), from a service page and from pages that are refused:
// the program lives, each call is answered exactly once, names are taken byte for byte, and
// no value of the page's own is taken for the bridge's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using nlohmann::json;
using testing::evaluate_json;
using testing::ProgramWindow;
using testing::run_for;

json parsed(const std::optional<std::string>& reply) {
  return reply ? json::parse(*reply, nullptr, false) : json(json::value_t::discarded);
}

// Sends a call as the page's own bridge would, but with arguments' JSON of the page's making,
// and gives every answer the relay sent back for it within a while.
constexpr const char* kForgeScript = R"(<script>
  let nextId = 1e9;
  window.forge = (cmd, args, part) => new Promise(resolve => {
    const id = nextId++;
    const replies = [];
    document.addEventListener('vornik-bridge-reply', e => {
      if (e.detail && e.detail.id === id) {
        replies.push({ok: e.detail.ok, value: JSON.parse(e.detail.json)});
        setTimeout(() => resolve(replies), 400);
      }
    });
    if (part !== undefined) {
      document.dispatchEvent(new CustomEvent('vornik-bridge-part', {detail: part}));
    }
    document.dispatchEvent(new CustomEvent('vornik-bridge-call', {detail:
        {id, cmd, args, bytes: null, parts: part === undefined ? 0 : 1,
         places: part === undefined ? '[]' : '[["pad"]]'}}));
    setTimeout(() => resolve(replies), 15000);
  });
</script>)";

// The two roads: a call without a long string goes as one message; with one, in pieces.
struct Road {
  const char* name;
  // A script expression for forge()'s third argument.
  const char* part;
};
const Road kRoads[] = {{"message", "undefined"}, {"pieces", "'p'.repeat(0x50000)"}};

struct Page {
  const char* name;
  // "HOST" stands for the primary service host.
  const char* url;
  bool allowed;
};
void PrintTo(const Page& page, std::ostream* out) {
  *out << page.name;
}

// (A plain http page of the service host never shows in the window: it comes over https.)
const Page kPages[] = {{"ServicePage", "https://HOST/", true},
                       {"OtherPort", "https://HOST:8443/", false}};

class HostileCalls : public ::testing::TestWithParam<Page> {
 protected:
  void SetUp() override {
    std::string url = GetParam().url;
    url.replace(url.find("HOST"), 4, program.context().config.primary_service_host());
    ASSERT_TRUE(program.load_html(std::string("<p>page</p>") + kForgeScript, url));
  }
  json forge(const std::string& cmd_expression, const std::string& args_expression,
             const Road& road) {
    return parsed(evaluate_json(
        program.view(),
        "return await forge(" + cmd_expression + ", " + args_expression + ", " + road.part + ");",
        std::chrono::seconds(30)));
  }
  json refusal(const std::string& name) const {
    return json::array({{{"ok", false}, {"value", "Command " + name + " not allowed by ACL"}}});
  }
  ProgramWindow program;
};

TEST_P(HostileCalls, DeepArgumentsAreAnsweredOnceAndTheProgramLives) {
  const json answer = GetParam().allowed
                          ? json::array({{{"ok", false}, {"value", "invalid bridge message"}}})
                          : refusal("open_external");
  const char* cases[] = {"'['.repeat(30000)", "'['.repeat(30000) + ']'.repeat(30000)",
                         "'{\"a\":'.repeat(30000) + 'null' + '}'.repeat(30000)",
                         "'['.repeat(257) + ']'.repeat(257)"};
  for (const Road& road : kRoads) {
    for (const char* args : cases) {
      EXPECT_EQ(forge("'open_external'", args, road), answer) << road.name << " " << args;
    }
  }
  // Still there, and still answering.
  EXPECT_EQ(parsed(evaluate_json(program.view(), "return 6 * 7;")), json(42));
  EXPECT_TRUE(program.handed_out().empty());
}

TEST_P(HostileCalls, NamesAreTakenByteForByte) {
  struct Case {
    const char* name;
    const char* expression;
    std::string text;
  };
  const Case cases[] = {
      {"NUL inside", "'open_external\\u0000x'", std::string("open_external\0x", 15)},
      {"NUL at the end", "'save_download\\u0000'", std::string("save_download\0", 14)},
      {"NUL alone", "'\\u0000'", std::string("\0", 1)},
  };
  for (const Road& road : kRoads) {
    for (const Case& c : cases) {
      EXPECT_EQ(forge(c.expression,
                      "JSON.stringify({url: 'https://x.test/', name: 'a.txt', data: 'QUJD', "
                      "pad: null})",
                      road),
                refusal(c.text))
          << road.name << ": " << c.name;
    }
  }
  run_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(program.handed_out().empty());
  std::error_code error;
  EXPECT_TRUE(!std::filesystem::exists(program.downloads(), error) ||
              std::filesystem::is_empty(program.downloads(), error));
}

INSTANTIATE_TEST_SUITE_P(Bridge, HostileCalls, ::testing::ValuesIn(kPages),
                         [](const auto& row) { return std::string(row.param.name); });

class ServicePage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program.load_html("<p>service</p>", program.primary_url())); }
  json invoke(const std::string& args) {
    return parsed(evaluate_json(
        program.view(),
        "try { return {ok: true, value: await __SHELL_INTERNALS__.invoke('open_external', " + args +
            ")}; } catch (error) { return {ok: false, value: error}; }"));
  }
  ProgramWindow program;
};

// A member that looks like anything the bridge itself uses is the page's own value.
TEST_F(ServicePage, AMemberOfThePageIsNeverTakenForTheBridgesOwn) {
  const json resolved = {{"ok", true}, {"value", nullptr}};
  EXPECT_EQ(invoke("{url: 'https://m.test/1', extra: {__vornikBridgePart: 0}}"), resolved);
  EXPECT_EQ(invoke("{url: 'https://m.test/2', extra: {__vornikBridgePart: 0}, "
                   "pad: 'p'.repeat(0x50000)}"),
            resolved);
  EXPECT_EQ(invoke("{url: 'https://m.test/3', extra: [null, {__vornikBridgePart: 0}], "
                   "pad: ['p'.repeat(0x50000)]}"),
            resolved);
  ASSERT_TRUE(program.wait_for_handed_out(3));
  EXPECT_THAT(program.handed_out(),
              ::testing::ElementsAre("https://m.test/1", "https://m.test/2", "https://m.test/3"));
}

// The system takes URLs as C strings: one with a NUL in it would be handed out cut short.
TEST_F(ServicePage, AUrlWithANulInItIsNotHandedOutCutShort) {
  const json resolved = {{"ok", true}, {"value", nullptr}};
  EXPECT_EQ(invoke("{url: 'https://n.test/a\\u0000b'}"), resolved);
  EXPECT_EQ(invoke("{url: 'https://n.test/' + 'c'.repeat(0x50000) + '\\u0000d'}"), resolved);
  EXPECT_EQ(invoke("{url: 'https://n.test/fine'}"), resolved);
  ASSERT_TRUE(program.wait_for_handed_out(1));
  run_for(std::chrono::milliseconds(300));
  EXPECT_THAT(program.handed_out(), ::testing::ElementsAre("https://n.test/fine"));
}

// A refused page's long call is answered on its first piece: the rest is never sent or read.
TEST(RefusedPage, ALongCallIsRefusedAtOnce) {
  ProgramWindow program;
  ASSERT_TRUE(
      program.load_html("<p>another port</p>",
                        "https://" + program.context().config.primary_service_host() + ":8443/"));
  auto reply = parsed(evaluate_json(program.view(), R"(
      try { await __SHELL_INTERNALS__.invoke('open_external', {url: 'x'.repeat(64 << 20)});
            return {ok: true}; } catch (error) { return {ok: false, value: error}; })"));
  EXPECT_EQ(reply, json({{"ok", false}, {"value", "Command open_external not allowed by ACL"}}));
}

}  // namespace
}  // namespace vornik
