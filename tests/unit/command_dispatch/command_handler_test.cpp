/*
 * Runs the two commands, open_external and save_download, through handle_command against fake
 * services and checks both the answer and what was really done. Each request goes through handle,
 * which gives back whether the name was taken and the answers sent. The fakes record opened
 * addresses and revealed files, while saving writes real files, so those tests use a temporary
 * home folder. A refused request must leave no trace in either place, and a name that is not a
 * command must get no answer at all.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "commands/command_handler.hpp"
#include "commands/download_saving.hpp"
#include "request_fixture.hpp"
#include "support/fake_services.hpp"

namespace {

using nlohmann::json;
using vornik::shell::Bytes;
using vornik::testing::Answer;
using vornik::testing::FakeServices;
using vornik::testing::rejected;
using vornik::testing::resolved;
using vornik::testing::test_context;

using Arguments = std::variant<json, Bytes>;

// Command and arguments are taken by value and moved on, so a table row passed in is copied and
// can still be used for the checks afterwards.
vornik::testing::Outcome handle(FakeServices& services, std::string command, Arguments arguments) {
  return vornik::testing::run_request(vornik::handle_command, services.handle(), std::move(command),
                                      std::move(arguments));
}

// A fresh home folder with an empty Downloads folder, removed afterwards.
class TemporaryHome {
 public:
  TemporaryHome() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vornik-dispatch-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
      // A constructor cannot use the fatal assertions, which return a value-less result, so the
      // failure is only recorded and path_ stays empty.
      ADD_FAILURE() << "mkdtemp failed";
      return;
    }
    path_ = made;
    std::filesystem::create_directory(downloads());
  }
  ~TemporaryHome() {
    // An empty path_ means no folder was made, so there is nothing to remove.
    if (!path_.empty()) {
      std::error_code ignored;
      // The overload with an error code reports a failed removal there instead of throwing out of
      // a destructor.
      std::filesystem::remove_all(path_, ignored);
    }
  }
  const std::string& path() const { return path_; }
  std::string downloads() const { return path_ + "/Downloads"; }
  // Counts what lies directly in Downloads, hidden files included, so a temporary file left behind
  // by a save would be seen as well.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(downloads()),
                                                  std::filesystem::directory_iterator()));
  }

 private:
  // Set only once mkdtemp has succeeded; the destructor relies on that.
  std::string path_;
};

// Every row of the failure table: the request and the one rejection it gets.
TEST(CommandHandler, RejectsBadArgumentsWithTheExactText) {
  // The expected texts are written out here rather than built with the code under test, so a
  // change in the wording cannot pass unnoticed.
  const std::string bytes_open =
      "invalid args `url` for command `open_external`: command open_external expected a value "
      "for key url but the IPC call used a bytes payload";
  const std::string missing_url =
      "invalid args `url` for command `open_external`: command open_external missing required "
      "key url";
  const std::string missing_name =
      "invalid args `name` for command `save_download`: command save_download missing required "
      "key name";
  const std::string missing_data =
      "invalid args `data` for command `save_download`: command save_download missing required "
      "key data";
  // Takes the description of the value found, such as "integer `5`", and puts it into the full
  // rejection for a url of the wrong type.
  auto url_type = [](const char* found) {
    return "invalid args `url` for command `open_external`: invalid type: " + std::string(found) +
           ", expected a string";
  };
  auto name_type = [](const char* found) {
    return "invalid args `name` for command `save_download`: invalid type: " + std::string(found) +
           ", expected a string";
  };
  auto data_type = [](const char* found) {
    return "invalid args `data` for command `save_download`: invalid type: " + std::string(found) +
           ", expected a string";
  };
  // save_download looks at name before data, wherever they stand in the object: with both wrong,
  // or name wrong and data missing, only name is reported. Anything that is not an object, be it
  // an array, a string or null, counts as an object without the key. Keys must match exactly, at
  // the top level, in the same case and without blanks.
  const struct {
    const char* name;
    const char* command;
    Arguments arguments;
    std::string rejection;
  } cases[] = {
      // Byte payloads.
      {"bytes to open_external", "open_external", Bytes{0x68, 0x74, 0x74, 0x70}, bytes_open},
      {"empty bytes to open_external", "open_external", Bytes{}, bytes_open},
      {"bytes to save_download", "save_download", Bytes{0, 1, 2, 255},
       "invalid args `name` for command `save_download`: command save_download expected a value "
       "for key name but the IPC call used a bytes payload"},
      // Missing keys, or no object at all.
      {"empty object", "open_external", json::object(), missing_url},
      {"array instead of object", "open_external", json::parse(R"(["https://example.com/"])"),
       missing_url},
      {"empty array", "open_external", json::array(), missing_url},
      {"string instead of object", "open_external", json("https://example.com/"), missing_url},
      {"null instead of object", "open_external", json(nullptr), missing_url},
      {"number instead of object", "open_external", json(5), missing_url},
      {"key in other case", "open_external", json::parse(R"({"URL":"https://example.com/"})"),
       missing_url},
      {"key with a blank", "open_external", json::parse(R"({"url ":"https://example.com/"})"),
       missing_url},
      {"key only nested", "open_external", json::parse(R"({"args":{"url":"https://x/"}})"),
       missing_url},
      {"save_download with nothing", "save_download", json::object(), missing_name},
      {"save_download with only data", "save_download", json::parse(R"({"data":"aGk="})"),
       missing_name},
      {"save_download with only name", "save_download", json::parse(R"({"name":"a.txt"})"),
       missing_data},
      {"save_download given an array", "save_download", json::parse(R"(["a.txt","aGk="])"),
       missing_name},
      // Values of the wrong type.
      {"url null", "open_external", json::parse(R"({"url":null})"), url_type("null")},
      {"url true", "open_external", json::parse(R"({"url":true})"), url_type("boolean `true`")},
      {"url false", "open_external", json::parse(R"({"url":false})"), url_type("boolean `false`")},
      {"url 5", "open_external", json::parse(R"({"url":5})"), url_type("integer `5`")},
      {"url -5", "open_external", json::parse(R"({"url":-5})"), url_type("integer `-5`")},
      {"url 1.5", "open_external", json::parse(R"({"url":1.5})"), url_type("floating point `1.5`")},
      // The texts JSON.stringify gives for 1e21 and 2 ** 64.
      {"url 1e21", "open_external", json::parse(R"({"url":1e+21})"),
       url_type("integer `1000000000000000000000`")},
      {"url 2^64", "open_external", json::parse(R"({"url":18446744073709552000})"),
       url_type("integer `18446744073709551616`")},
      {"url array", "open_external", json::parse(R"({"url":["https://x/"]})"),
       url_type("sequence")},
      {"url object", "open_external", json::parse(R"({"url":{"href":"https://x/"}})"),
       url_type("map")},
      {"name number, data number", "save_download", json::parse(R"({"name":5,"data":6})"),
       name_type("integer `5`")},
      {"name wrong, data missing", "save_download", json::parse(R"({"name":[]})"),
       name_type("sequence")},
      {"data null", "save_download", json::parse(R"({"name":"a.txt","data":null})"),
       data_type("null")},
      {"data object", "save_download", json::parse(R"({"name":"a.txt","data":{}})"),
       data_type("map")},
      {"data boolean", "save_download", json::parse(R"({"data":true,"name":"a.txt"})"),
       data_type("boolean `true`")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New services and a new home for each row, so something done by one row cannot be blamed on
    // the next.
    FakeServices services(test_context());
    TemporaryHome home;
    // With a working home folder, a save that ran by mistake could leave a file, which gives the
    // count of 0 below its meaning.
    services.home = home.path();
    const auto outcome = handle(services, c.command, c.arguments);
    EXPECT_TRUE(outcome.handled);
    // Comparing with a list of one also checks that the request is answered exactly once.
    EXPECT_EQ(outcome.answers, std::vector<Answer>{rejected(c.rejection)});
    // The command's body never ran.
    EXPECT_TRUE(services.opened.empty());
    EXPECT_TRUE(services.revealed.empty());
    EXPECT_EQ(home.entries(), 0u);
  }
}

TEST(CommandHandler, LeavesOtherNamesToTheBridge) {
  // Each name is a near miss: other case, a blank, a letter more or less. The last is the 13
  // letters of open_external plus a NUL, built with length 14; compared as a C string it would
  // wrongly match.
  const std::string names[] = {
      "Open_External",  "OPEN_EXTERNAL",
      "save_download ", " open_external",
      "open_externa",   "open_externals",
      "openexternal",   "Save_Download",
      "save-download",  "",
      "command",        std::string("open_external\0", 14),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE("'" + name + "'");
    FakeServices services(test_context());
    // The arguments would be good ones for open_external, so the name alone decides that the
    // request is not taken.
    const auto outcome = handle(services, name, json{{"url", "https://example.com/"}});
    EXPECT_FALSE(outcome.handled);
    EXPECT_TRUE(outcome.answers.empty());
    EXPECT_TRUE(services.opened.empty());
  }
}

TEST(CommandHandler, OpenExternalResolvesWithNullWhateverTheRuleDoes) {
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/", true},
      {"http://example.com/a?b#c", true},
      {"mailto:someone@example.com", true},
      {"tel:", true},
      // Handed on exactly as sent: not parsed, trimmed or resolved.
      {"https://example.com/ with blank ", true},
      {"https://exa mple.com/%zz", true},
      {"http://", true},
      // Not for the rule: nothing opened, still success.
      {"", false},
      {"/relative/path", false},
      {"relative", false},
      {"//example.com/", false},
      {" https://example.com/", false},
      {"HTTPS://example.com/", false},
      {"ftp://example.com/", false},
      {"vornikapp://gcal?ok=1", false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.url + "'");
    FakeServices services(test_context());
    const auto outcome = handle(services, "open_external", json{{"url", c.url}});
    EXPECT_TRUE(outcome.handled);
    EXPECT_EQ(outcome.answers, std::vector<Answer>{resolved(nullptr)});
    // The opened address must equal the one sent, blanks and bad escapes included, or the list
    // must be empty.
    EXPECT_EQ(services.opened,
              c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
  }
}

TEST(CommandHandler, OpenExternalIgnoresOtherMembers) {
  FakeServices services(test_context());
  // Only url is read: url2 with a number and URL with null would be type errors if they were
  // looked at.
  const auto outcome = handle(
      services, "open_external",
      json::parse(R"({"url":"https://example.com/","target":"_blank","url2":5,"URL":null})"));
  EXPECT_TRUE(outcome.handled);
  EXPECT_EQ(outcome.answers, std::vector<Answer>{resolved(nullptr)});
  EXPECT_EQ(services.opened, std::vector<std::string>{"https://example.com/"});
}

TEST(CommandHandler, OpenExternalTakesAHugeUrl) {
  // 8 << 20 is 8388608, so the address is a little over 8 MiB long.
  const std::string url = "https://example.com/?" + std::string(8 << 20, 'q');
  FakeServices services(test_context());
  const auto outcome = handle(services, "open_external", json{{"url", url}});
  EXPECT_EQ(outcome.answers, std::vector<Answer>{resolved(nullptr)});
  // Fatal, because the next line reads the first element.
  ASSERT_EQ(services.opened.size(), 1u);
  // Compared with == inside EXPECT_TRUE so that a failure does not print two strings of 8 MiB.
  EXPECT_TRUE(services.opened[0] == url);
}

TEST(CommandHandler, SaveDownloadResolvesWithThePath) {
  TemporaryHome home;
  FakeServices services(test_context());
  services.home = home.path();
  // data comes before name and there is an extra member, so neither order nor unknown keys may
  // matter. The data is base64 for "hello".
  const auto outcome = handle(services, "save_download",
                              json::parse(R"({"data":"aGVsbG8=","name":"report.txt","x":1})"));
  EXPECT_TRUE(outcome.handled);
  const std::string path = home.downloads() + "/report.txt";
  EXPECT_EQ(outcome.answers, std::vector<Answer>{resolved(path)});
  std::ifstream file(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "hello");
  // The page is given the path below the home folder as it was set, while the revealed path is the
  // canonical one with symbolic links resolved. They differ when the temporary folder is reached
  // through a link, so realpath works out the expected value.
  char* canonical = realpath(path.c_str(), nullptr);
  ASSERT_NE(canonical, nullptr);
  EXPECT_EQ(services.revealed, std::vector<std::string>{canonical});
  // realpath allocates the buffer itself when given a null one, and it has to be released with
  // free.
  free(canonical);

  // A second save of the same name gets the next free name.
  const auto again =
      handle(services, "save_download", json{{"name", "report.txt"}, {"data", "aGVsbG8="}});
  // Fatal, as the answer is then read by index.
  ASSERT_EQ(again.answers.size(), 1u);
  EXPECT_TRUE(again.answers[0].resolved);
  // The new name is not pinned, only that it differs; the count of 2 then shows that the first
  // file was not replaced.
  EXPECT_NE(again.answers[0].value, json(path));
  EXPECT_EQ(home.entries(), 2u);
}

TEST(CommandHandler, SaveDownloadRejectsWithTheSavingError) {
  struct Case {
    const char* name;
    json arguments;
    bool with_home;
  };
  // "aGk" is "aGk=" without its padding and is refused for that alone. In the last row the data is
  // good, so the absent home folder is what makes it fail.
  const Case cases[] = {
      {"bad base64", {{"name", "a.txt"}, {"data", "!!!!"}}, true},
      {"bad padding", {{"name", "a.txt"}, {"data", "aGk"}}, true},
      {"no home folder", {{"name", "a.txt"}, {"data", "aGk="}}, false},
  };
  // A lambda for the fatal assertion in it, which then ends this case only; the home folder is
  // still removed on the way out.
  const auto check = [](const Case& c) {
    TemporaryHome home;
    FakeServices services(test_context());
    if (c.with_home) {
      services.home = home.path();
    }
    // What the saving itself says, passed on as it is.
    auto direct = vornik::save_download(services.handle(), c.arguments["name"].get<std::string>(),
                                        c.arguments["data"].get<std::string>());
    // The direct call has to fail first: it gives the expected text, and a save that worked would
    // also leave a file and spoil the count below.
    ASSERT_FALSE(direct.ok());
    const auto outcome = handle(services, "save_download", c.arguments);
    EXPECT_TRUE(outcome.handled);
    EXPECT_EQ(outcome.answers, std::vector<Answer>{rejected(direct.error())});
    // Covers both the direct call and the command: neither leaves a file, not even an empty or
    // partly written one.
    EXPECT_EQ(home.entries(), 0u);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c);
  }
  // Two of them spelled out.
  FakeServices services(test_context());
  // No home was set on these services, so even good data has nowhere to go.
  EXPECT_EQ(handle(services, "save_download", json{{"name", "a"}, {"data", "aGk="}}).answers,
            std::vector<Answer>{rejected("unknown path")});
  // 33 is the character code of the exclamation mark, found at the first position. The home folder
  // is still absent here, so bad data is reported ahead of the unknown path.
  EXPECT_EQ(handle(services, "save_download", json{{"name", "a"}, {"data", "!!!!"}}).answers,
            std::vector<Answer>{rejected("Invalid symbol 33, offset 0.")});
}

}  // namespace
