// Calls that come as one message: checked on their name and page before anything else of them
// is read, names byte for byte, and answered exactly once whatever the handler does.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/answers.hpp"
#include "bridge/bounded_json.hpp"
#include "bridge/call_gate.hpp"
#include "bridge/message.hpp"
#include "bridge/wire_names.hpp"
#include "support/bridge_fixtures.hpp"
#include "support/fake_services.hpp"

namespace vornik::bridge {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// What one call of the answer callback was given. The defaulted comparison lets ElementsAre check
// the number of answers and their content in one go.
struct Answer {
  bool resolved;
  json value;
  friend bool operator==(const Answer&, const Answer&) = default;
};

// A refusal carries its text as a plain JSON string, not as an object.
Answer refused(const std::string& text) {
  return {false, text};
}

class Messages : public ::testing::Test {
 protected:
  std::string service_page() const {
    return "https://" + testing::test_context().config.primary_service_host() + "/home";
  }
  // Differs from service_page in the scheme alone, so a refusal here is not about the host.
  std::string http_page() const {
    return "http://" + testing::test_context().config.primary_service_host() + "/home";
  }

  // Builds a complete message that can be read as it stands; tests then change or erase one key.
  // Places and parts are present but empty, since a message that lacks either is invalid.
  testing::MapMessage message(const std::string& command, const std::string& href,
                              const std::string& args = "{}") {
    testing::MapMessage m;
    m.texts_by_key[kCommandKey] = command;
    m.texts_by_key[kHrefKey] = href;
    m.texts_by_key[kArgsKey] = args;
    m.texts_by_key[kPlacesKey] = "[]";
    m.lists_by_key[kPartsKey] = {};
    return m;
  }

  // Collects every answer, so a second one would show as a second element. The callback writes to
  // a local vector, which works because the call is answered before take_message returns.
  std::vector<Answer> take(testing::MapMessage& m) {
    std::vector<Answer> answers;
    take_message(gate, "main", m, [&](bool resolved, const json& value) {
      answers.push_back({resolved, value});
    });
    return answers;
  }

  testing::FakeServices services{testing::test_context()};
  std::vector<shell::CommandRequest*> seen;
  std::vector<std::string> commands;
  // Declared after the services and the list its handler uses, so it is built after them and
  // destroyed before them. The handler resolves with the arguments it got, which lets a test see
  // exactly what reached it, or with "bytes" for a byte payload.
  CallGate gate{services, testing::test_context().access, [this](shell::CommandRequest& r) {
                  commands.push_back(r.command);
                  r.reply.resolve(std::holds_alternative<json>(r.arguments)
                                      ? std::get<json>(r.arguments)
                                      : json("bytes"));
                  // True claims the command. With false the gate would report it as not found.
                  return true;
                }};
};

TEST_F(Messages, ARefusedCallIsAnsweredBeforeItsArgumentsAreRead) {
  // The right host twice, once with the wrong scheme and once with a port that is not the
  // service's.
  for (const auto& href :
       {http_page(),
        "https://" + testing::test_context().config.primary_service_host() + ":8443/"}) {
    // 30000 brackets, never closed: had they been parsed first, the answer would be the one for an
    // invalid message and not the refusal by name.
    auto m = message("open_external", href, std::string(30000, '['));
    EXPECT_THAT(take(m), ElementsAre(refused("Command open_external not allowed by ACL")));
    // The fake notes each key as it is read. Command and page must be the only two, in that order,
    // so nothing large or malformed is touched for a call that is refused anyway.
    EXPECT_THAT(m.read, ElementsAre(kCommandKey, kHrefKey)) << href;
  }
  EXPECT_TRUE(commands.empty());
}

TEST_F(Messages, NamesAreComparedAndQuotedByteForByte) {
  struct Case {
    const char* name;
    std::string command;
  };
  // The lengths keep the NUL: "open_external" has 13 characters, and with the NUL and the x it
  // makes 15. Cut at the NUL, the first two would be names that the service page may call.
  const Case cases[] = {
      {"NUL inside", std::string("open_external\0x", 15)},
      {"NUL at the end", std::string("save_download\0", 14)},
      {"NUL alone", std::string("\0", 1)},
  };
  for (const auto& c : cases) {
    for (const auto& href : {service_page(), http_page()}) {
      auto m = message(c.command, href, R"({"url":"https://x.test/"})");
      // The refusal must quote the name in full, with the NUL and whatever follows it.
      EXPECT_THAT(take(m), ElementsAre(refused("Command " + c.command + " not allowed by ACL")))
          << c.name << " " << href;
    }
  }
  EXPECT_TRUE(commands.empty());
}

TEST_F(Messages, AnAllowedCallGetsItsArgumentsWithThePartsInPlace) {
  // Places is a list of paths: part 0 belongs at "url", where the arguments hold null. The "x"
  // object only looks like a mark for a part; it is the caller's own data and must arrive
  // unchanged.
  auto m = message("open_external", service_page(), R"({"url":null,"x":{"__vornikBridgePart":0}})");
  m.texts_by_key[kPlacesKey] = R"([["url"]])";
  m.lists_by_key[kPartsKey] = {std::string("https://a.test/\0b", 17)};
  auto answers = take(m);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].resolved);
  EXPECT_EQ(answers[0].value, (json{{"url", std::string("https://a.test/\0b", 17)},
                                    {"x", {{"__vornikBridgePart", 0}}}}));
  EXPECT_THAT(commands, ElementsAre("open_external"));
}

TEST_F(Messages, WhatCannotBeReadIsAnsweredAsInvalid) {
  const Answer invalid = refused(std::string(kInvalidMessage));
  struct Case {
    const char* name;
    testing::MapMessage m;
  };
  std::vector<Case> cases;
  cases.push_back({"no command", message("open_external", service_page())});
  cases.back().m.texts_by_key.erase(kCommandKey);
  cases.push_back({"no page", message("open_external", service_page())});
  cases.back().m.texts_by_key.erase(kHrefKey);
  // Well-formed and just one level over the limit, so depth is the only thing wrong with it.
  cases.push_back(
      {"too deep", message("open_external", service_page(),
                           std::string(kMaxNesting + 1, '[') + std::string(kMaxNesting + 1, ']'))});
  // Also well-formed, but 30000 levels deep: code that recursed once per level could run out of
  // stack, so the depth has to be caught first.
  cases.push_back({"the crash case", message("open_external", service_page(),
                                             std::string(30000, '[') + std::string(30000, ']'))});
  cases.push_back({"not JSON", message("open_external", service_page(), "{")});
  cases.push_back({"no places", message("open_external", service_page())});
  cases.back().m.texts_by_key.erase(kPlacesKey);
  cases.push_back({"no parts", message("open_external", service_page())});
  cases.back().m.lists_by_key.erase(kPartsKey);
  cases.push_back({"neither arguments nor bytes", message("open_external", service_page())});
  cases.back().m.texts_by_key.erase(kArgsKey);
  for (auto& c : cases) {
    EXPECT_THAT(take(c.m), ElementsAre(invalid)) << c.name;
  }
  EXPECT_TRUE(commands.empty());
}

// With no arguments in the message, the bytes are taken instead. The fixture's handler says
// "bytes" only when what it got is not JSON.
TEST_F(Messages, ABytePayloadGoesToTheHandlerAsBytes) {
  auto m = message("save_download", service_page());
  m.texts_by_key.erase(kArgsKey);
  m.bytes_by_key[kBytesKey] = {1, 2, 3};
  EXPECT_THAT(take(m), ElementsAre(Answer{true, "bytes"}));
}

TEST(CallGate, EveryCallIsAnsweredExactlyOnce) {
  struct Case {
    const char* name;
    shell::CommandHandler handler;
    Answer answer;
  };
  // A handler that claims the call but stays quiet, or throws, must not leave the caller waiting,
  // so the gate answers in its place. The thrown 5 has no text to pass on, so that refusal is made
  // from the command's name.
  const Case cases[] = {
      {"not the handler's", [](shell::CommandRequest&) { return false; },
       refused("Command open_external not found")},
      {"no handler", nullptr, refused("Command open_external not found")},
      {"throws", [](shell::CommandRequest&) -> bool { throw std::runtime_error("broke"); },
       refused("broke")},
      {"throws something else", [](shell::CommandRequest&) -> bool { throw 5; },
       refused("Command open_external failed")},
      {"keeps quiet", [](shell::CommandRequest&) { return true; },
       refused("Command open_external was not answered")},
      {"answers twice",
       [](shell::CommandRequest& r) {
         // The first answer stands and the rejection after it goes nowhere: the expected list
         // holds the 1 alone.
         r.reply.resolve(1);
         r.reply.reject("again");
         return true;
       },
       Answer{true, 1}},
  };
  testing::FakeServices services(testing::test_context());
  for (const auto& c : cases) {
    CallGate gate(services, testing::test_context().access, c.handler);
    std::vector<Answer> answers;
    gate.run("open_external", json::object(), [&](bool resolved, const json& value) {
      answers.push_back({resolved, value});
    });
    EXPECT_THAT(answers, ElementsAre(c.answer)) << c.name;
  }
}

}  // namespace
}  // namespace vornik::bridge
