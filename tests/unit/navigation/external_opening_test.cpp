#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/external_opening.hpp"
#include "service_fixture.hpp"

namespace {

using vornik::testing::FakeServices;
using vornik::testing::service_context;

TEST(ExternalOpening, HandsOutWebMailAndPhoneTextsOnly) {
  struct Case {
    std::string text;
    bool handed_out;
  };
  const Case cases[] = {
      {"https://example.com/", true},
      {"http://example.com/", true},
      {"mailto:someone@example.com", true},
      {"tel:+4930123456", true},
      // The prefixes alone.
      {"https://", true},
      {"http://", true},
      {"mailto:", true},
      {"tel:", true},
      // Byte for byte, case-sensitive, at the very start.
      {"HTTPS://example.com/", false},
      {"Https://example.com/", false},
      {"MAILTO:someone@example.com", false},
      {"Tel:+49", false},
      {" https://example.com/", false},
      {"\thttp://example.com/", false},
      {"https:/example.com/", false},
      {"https:example.com", false},
      {"http:/", false},
      {"tel", false},
      {"mailto", false},
      {"httpss://example.com/", false},
      {"ftp://example.com/", false},
      {"file:///etc/passwd", false},
      {"sms:+49", false},
      {"vornikapp://gcal?ok=1", false},
      {"javascript:alert(1)", false},
      {"data:text/html,hi", false},
      {"//example.com/", false},
      {"/relative/path", false},
      {"example.com", false},
      {"", false},
      {std::string("\0https://x", 10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(vornik::passes_external_opening_rule(c.text), c.handed_out);
    FakeServices services(service_context());
    vornik::apply_external_opening_rule(services.handle(), c.text);
    if (c.handed_out) {
      EXPECT_EQ(services.opened, std::vector<std::string>{c.text});
    } else {
      EXPECT_TRUE(services.opened.empty());
    }
  }
}

TEST(ExternalOpening, PassesTheTextOnUnchanged) {
  const std::string texts[] = {
      "https://example.com/ with blanks and a tab\t",
      "https://example.com/\xFF\xFE not UTF-8",
      "http://EXAMPLE.com/%zz?x=<y>#\"z\"",
      "mailto:a@b.c?subject=Hello World&body=%0A",
      "tel:+1 (555) 010-0000",
      "https://example.com/\n",
      std::string("https://example.com/\0after", 26),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    FakeServices services(service_context());
    vornik::apply_external_opening_rule(services.handle(), text);
    EXPECT_EQ(services.opened, std::vector<std::string>{text});
  }
}

}  // namespace
