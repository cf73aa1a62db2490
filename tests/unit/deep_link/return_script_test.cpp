/*
 * Pins the exact text of the script that carries an outcome into the page, and of the JSON string
 * literal used inside it. Both functions are called directly, without a shell or window. The
 * script is compared as a whole, so any change to its wording, quoting or order of branches shows
 * up here. The literal is compared with written-out text and then with a JSON library as a second
 * opinion.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "config/app_configuration.hpp"
#include "deep_link/deep_link.hpp"

namespace {

using vornik::AppConfiguration;
using vornik::build_return_script;
using vornik::json_string_literal;
using vornik::ReturnOutcome;

TEST(ReturnScript, IsTheFixedPiecesAroundTheOutcome) {
  struct Case {
    const char* name;
    bool ok;
    std::string message;
    std::string primary, alternate;
    std::string expected;
  };
  // The message appears twice in each script, once for the gcalReturned call and once for the
  // location hash, and both copies must be escaped alike. The flag also appears twice, in two
  // forms: true becomes "true" in the call and "connected" in the hash, false becomes "false" and
  // "error". The last row has a host with a port, which is kept because location.host includes it.
  const Case cases[] = {
      {"connected", true, "Calendar connected", "app.vornik.io", "vornik.io",
       "(function(){var D=window.VornikDevice;if(D&&D.gcalReturned)D.gcalReturned(true,"
       "\"Calendar connected\");else if(location.host==='app.vornik.io'||location.host==="
       "'vornik.io')location.hash=\"#gcal=connected&msg=\"+encodeURIComponent(\"Calendar "
       "connected\");})()"},
      {"error without message", false, "", "app.vornik.io", "vornik.io",
       "(function(){var D=window.VornikDevice;if(D&&D.gcalReturned)D.gcalReturned(false,\"\");"
       "else if(location.host==='app.vornik.io'||location.host==='vornik.io')location.hash="
       "\"#gcal=error&msg=\"+encodeURIComponent(\"\");})()"},
      {"tricky message, other hosts", false, "a\"b\\c\n\t\x01</script>/\xC3\xA4\xE2\x80\xA8",
       "staging.example.test", "example.test:8443",
       "(function(){var D=window.VornikDevice;if(D&&D.gcalReturned)D.gcalReturned(false,"
       "\"a\\\"b\\\\c\\n\\t\\u0001</script>/\xC3\xA4\xE2\x80\xA8\");else if(location.host==="
       "'staging.example.test'||location.host==='example.test:8443')location.hash="
       "\"#gcal=error&msg=\"+encodeURIComponent(\"a\\\"b\\\\c\\n\\t\\u0001</script>/"
       "\xC3\xA4\xE2\x80\xA8\");})()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(build_return_script(ReturnOutcome{c.ok, c.message},
                                  AppConfiguration::with_hosts(c.primary, c.alternate)),
              c.expected);
  }
}

TEST(JsonStringLiteral, EscapesOnlyWhatJsonRequires) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"empty", "", "\"\""},
      {"plain", "Calendar connected", "\"Calendar connected\""},
      {"quote and backslash", "\"\\", "\"\\\"\\\\\""},
      {"short escapes", "\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {"nul", std::string("\0", 1), "\"\\u0000\""},
      {"other controls in lower-case hex", "\x01\x0B\x1A\x1F", "\"\\u0001\\u000b\\u001a\\u001f\""},
      {"delete unchanged", "\x7F", "\"\x7F\""},
      {"solidus unchanged", "</script>", "\"</script>\""},
      {"single quote unchanged", "'", "\"'\""},
      {"non-ASCII unchanged", "\xC3\xA4\xF0\x9F\x98\x80", "\"\xC3\xA4\xF0\x9F\x98\x80\""},
      {"line and paragraph separators unchanged", "\xE2\x80\xA8\xE2\x80\xA9",
       "\"\xE2\x80\xA8\xE2\x80\xA9\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string literal = json_string_literal(c.text);
    EXPECT_EQ(literal, c.expected);
    // A JSON reader gives back the text, and a JSON writer without ASCII escaping agrees.
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), c.text);
    // The library's writer throws on text that is not valid UTF-8, so rows added to this table
    // have to be valid.
    EXPECT_EQ(nlohmann::json(c.text).dump(), literal);
  }
}

}  // namespace
