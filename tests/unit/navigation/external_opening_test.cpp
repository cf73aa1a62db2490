/*
 * Checks which texts are handed to the system to open and in what form they get there.
 * passes_external_opening_rule gives the yes or no, and apply_external_opening_rule acts on a
 * services handle, with FakeServices keeping what was opened in its opened list. Each case makes
 * its own FakeServices, so that list holds the openings of one text only. The last test is about a
 * separate question, whether a text has a NUL byte in it, and needs no services.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/external_opening.hpp"
#include "service_fixture.hpp"

namespace {

using vornik::testing::FakeServices;
using vornik::testing::service_context;

// The decision and the action are tested on the same texts, so the two cannot come to differ on
// one of these rows unnoticed.
TEST(ExternalOpening, HandsOutWebMailAndPhoneTextsOnly) {
  struct Case {
    std::string text;
    bool handed_out;
  };
  // Only the start of the text counts, so a bare "tel:" passes and "tel" does not. The last row
  // gives its length, 1 NUL and 9 characters, because without it the string would end at the NUL
  // and repeat the empty row.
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
    // The quotes make a leading blank and the empty text visible in a failure's message.
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(vornik::passes_external_opening_rule(c.text), c.handed_out);
    FakeServices services(service_context());
    vornik::apply_external_opening_rule(services.handle(), c.text);
    if (c.handed_out) {
      // Compares the whole list, so a second opening of the same text would fail as well as a
      // changed one.
      EXPECT_EQ(services.opened, std::vector<std::string>{c.text});
    } else {
      EXPECT_TRUE(services.opened.empty());
    }
  }
}

// Past the prefix nothing is checked, escaped or trimmed: blanks, broken percent signs, bytes that
// are not UTF-8 and a final line break arrive as given.
TEST(ExternalOpening, PassesTheTextOnUnchanged) {
  // The length 26 of the last text is 20 for the address, 1 for the NUL and 5 for "after". It
  // keeps the part behind the NUL, which this rule passes on too.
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

namespace {

// A field of the query is dropped when its name, percent-decoded and without regard to case, is
// attach or attachment. "%61ttach" counts because %61 is "a". The other fields keep their order
// and their spelling.
TEST(ExternalOpening, MailLinksLoseTheirAttachmentsAndNothingElse) {
  struct Case {
    const char* name;
    const char* text;
    const char* received;
  };
  // The question mark goes when no field is left, and a fragment stays. In "?subject=S&&attach=/a"
  // the fields are "subject=S", an empty one and the attachment, so "?subject=S&" remains. An
  // encoded "%26" does not part fields, so a body that holds one is left whole.
  const Case cases[] = {
      {"a local file", "mailto:x@y.test?attach=/etc/passwd", "mailto:x@y.test"},
      {"other letter case", "mailto:x@y.test?Attach=/etc/passwd", "mailto:x@y.test"},
      {"the long name", "mailto:x@y.test?attachment=~/.ssh/id_rsa", "mailto:x@y.test"},
      {"the long name in capitals", "mailto:x@y.test?ATTACHMENT=a", "mailto:x@y.test"},
      {"a percent-encoded name", "mailto:x@y.test?%61ttach=/etc/passwd", "mailto:x@y.test"},
      {"percent-encoded in capitals", "mailto:x@y.test?%41TTACH%4dENT=/a", "mailto:x@y.test"},
      {"a share", "mailto:x@y.test?attach=smb://host/share/f", "mailto:x@y.test"},
      {"no value", "mailto:x@y.test?attach", "mailto:x@y.test"},
      {"among subject and body",
       "mailto:x@y.test?subject=Hi%20there&attach=/etc/passwd&body=Line%0Atwo",
       "mailto:x@y.test?subject=Hi%20there&body=Line%0Atwo"},
      {"several of them", "mailto:x@y.test?attach=/a&subject=S&Attachment=/b&%61ttach=/c&body=B",
       "mailto:x@y.test?subject=S&body=B"},
      {"first, then the rest", "mailto:?attach=/a&to=x@y.test", "mailto:?to=x@y.test"},
      {"with a fragment", "mailto:x@y.test?attach=/a&cc=z@y.test#top",
       "mailto:x@y.test?cc=z@y.test#top"},
      {"only attachments, with a fragment", "mailto:x@y.test?attach=/a#top", "mailto:x@y.test#top"},
      {"an empty field kept", "mailto:x@y.test?subject=S&&attach=/a", "mailto:x@y.test?subject=S&"},
      // Not the parameter's name: left as written.
      {"a value that mentions it", "mailto:x@y.test?subject=attach=/etc/passwd",
       "mailto:x@y.test?subject=attach=/etc/passwd"},
      {"inside an encoded body", "mailto:x@y.test?body=a%26attach%3D/etc/passwd",
       "mailto:x@y.test?body=a%26attach%3D/etc/passwd"},
      {"a longer name", "mailto:x@y.test?attachments=/a&attached=/b",
       "mailto:x@y.test?attachments=/a&attached=/b"},
      {"a blank before the name", "mailto:x@y.test?%20attach=/a", "mailto:x@y.test?%20attach=/a"},
      {"no query", "mailto:attach@y.test", "mailto:attach@y.test"},
      {"the address names it", "mailto:attach=x@y.test", "mailto:attach=x@y.test"},
      {"a web address", "https://example.com/?attach=/etc/passwd",
       "https://example.com/?attach=/etc/passwd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServices services(service_context());
    vornik::apply_external_opening_rule(services.handle(), c.text);
    // Still exactly one opening: a link that loses its attachments is opened all the same, without
    // them.
    EXPECT_EQ(services.opened, std::vector<std::string>{c.received});
  }
}

}  // namespace

namespace {

TEST(ExternalOpening, OnlyATextWithoutNulReachesTheSystemUnchanged) {
  struct Case {
    const char* name;
    std::string text;
    bool reaches;
  };
  // Only a real NUL byte counts, wherever it stands; "%00" is three ordinary characters. The empty
  // text gives true here though the opening rule refuses it, so neither check can stand in for the
  // other.
  const Case cases[] = {
      {"a web address", "https://example.com/", true},
      {"empty", "", true},
      {"other control characters", "https://example.com/\t\n\x01\x7f", true},
      {"not UTF-8", "https://example.com/\xFF\xFE", true},
      {"a percent-encoded NUL", "https://example.com/%00", true},
      {"a NUL inside", std::string("https://example.com/\0after", 26), false},
      {"a NUL first", std::string("\0https://example.com/", 21), false},
      {"a NUL last", std::string("mailto:a@b.c\0", 13), false},
      {"only a NUL", std::string(1, '\0'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the std::string whole. Passing c_str() would lose the bytes that the last four rows
    // are about.
    EXPECT_EQ(vornik::reaches_system_unchanged(c.text), c.reaches);
  }
}

}  // namespace
