// The URLs the program itself meets: its return links, the links it hands out and the in-window
// schemes, plus the parser's promise that any input gives a value.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "url/url.hpp"

namespace vornik::url {
namespace {

// One input and the components its parse must show. The origin is compared in serialized form,
// where the text "null" stands for an opaque origin, unlike the null pointers for an absent host
// or query.
struct Expected {
  const char* input;
  const char* href;
  const char* scheme;
  const char* host;  // nullptr: no host
  const char* pathname;
  const char* query;  // nullptr: no query
  bool opaque_path;
  const char* origin;
};

class ProgramUrl : public ::testing::TestWithParam<Expected> {};

TEST_P(ProgramUrl, ParsesToItsComponents) {
  const Expected& e = GetParam();
  auto url = parse(e.input);
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->href(), e.href);
  EXPECT_EQ(url->scheme(), e.scheme);
  // Presence is checked apart from the value, so a missing host cannot pass for an empty one. The
  // query below is handled the same way.
  EXPECT_EQ(url->has_host(), e.host != nullptr);
  if (e.host != nullptr) {
    EXPECT_EQ(url->host(), e.host);
  }
  EXPECT_EQ(url->pathname(), e.pathname);
  EXPECT_EQ(url->query().has_value(), e.query != nullptr);
  if (e.query != nullptr) {
    EXPECT_EQ(*url->query(), e.query);
  }
  EXPECT_EQ(url->has_opaque_path(), e.opaque_path);
  EXPECT_EQ(url->origin(), e.origin);
}

// The program's own scheme is lower-cased but keeps the case of its host and may have an empty
// path. For https the host is lower-cased, ":443" dropped and an empty path turned into "/". A
// blob URL takes its origin from the URL inside it. In "0x7f.1" the first part is 127 and the last
// fills the remaining three bytes, giving 127.0.0.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramUrl,
    ::testing::Values(
        Expected{"vornikapp://gcal?ok=1&msg=Calendar%20connected",
                 "vornikapp://gcal?ok=1&msg=Calendar%20connected", "vornikapp", "gcal", "",
                 "ok=1&msg=Calendar%20connected", false, "null"},
        Expected{"VornikApp://GCAL/?ok=0&msg=a b", "vornikapp://GCAL/?ok=0&msg=a%20b", "vornikapp",
                 "GCAL", "/", "ok=0&msg=a%20b", false, "null"},
        Expected{"vornikapp:gcal?ok=1", "vornikapp:gcal?ok=1", "vornikapp", nullptr, "gcal", "ok=1",
                 true, "null"},
        Expected{"mailto:coach@example.com?subject=Hi there",
                 "mailto:coach@example.com?subject=Hi%20there", "mailto", nullptr,
                 "coach@example.com", "subject=Hi%20there", true, "null"},
        Expected{"tel:+1 555 0100", "tel:+1 555 0100", "tel", nullptr, "+1 555 0100", nullptr, true,
                 "null"},
        Expected{"data:text/plain;base64,SGk=", "data:text/plain;base64,SGk=", "data", nullptr,
                 "text/plain;base64,SGk=", nullptr, true, "null"},
        Expected{"blob:https://app.example.com/3c9e", "blob:https://app.example.com/3c9e", "blob",
                 nullptr, "https://app.example.com/3c9e", nullptr, true, "https://app.example.com"},
        Expected{"about:blank", "about:blank", "about", nullptr, "blank", nullptr, true, "null"},
        Expected{"HTTPS://App.Example.COM:443/a/./b/../c", "https://app.example.com/a/c", "https",
                 "app.example.com", "/a/c", nullptr, false, "https://app.example.com"},
        Expected{"https://app.example.com.:8443", "https://app.example.com.:8443/", "https",
                 "app.example.com.", "/", nullptr, false, "https://app.example.com.:8443"},
        Expected{"https://bücher.example/", "https://xn--bcher-kva.example/", "https",
                 "xn--bcher-kva.example", "/", nullptr, false, "https://xn--bcher-kva.example"},
        Expected{"http://[0:0:0:0:0:ffff:7f00:1]:80/", "http://[::ffff:7f00:1]/", "http",
                 "[::ffff:7f00:1]", "/", nullptr, false, "http://[::ffff:7f00:1]"},
        Expected{"http://0x7f.1/", "http://127.0.0.1/", "http", "127.0.0.1", "/", nullptr, false,
                 "http://127.0.0.1"}));

TEST(ProgramUrl, ResolvesLinksAgainstThePage) {
  const Url page = parse("https://app.example.com/clients/42/overview?w=1#top").value();
  // A relative link replaces the last segment, "overview", so "../7" climbs from /clients/42/ to
  // /clients/7. An empty link keeps the query but drops the fragment. Under https a backslash
  // counts as a slash, so the last link leaves for another host just as "//other.example/x" does.
  const struct {
    const char* link;
    const char* href;
  } cases[] = {
      {"notes", "https://app.example.com/clients/42/notes"},
      {"../7", "https://app.example.com/clients/7"},
      {"/", "https://app.example.com/"},
      {"?w=2", "https://app.example.com/clients/42/overview?w=2"},
      {"#bottom", "https://app.example.com/clients/42/overview?w=1#bottom"},
      {"", "https://app.example.com/clients/42/overview?w=1"},
      {"//other.example/x", "https://other.example/x"},
      {"mailto:a@b", "mailto:a@b"},
      {"\\\\evil.example\\x", "https://evil.example/x"},
  };
  // The parameter is auto because the struct of the table has no name.
  const auto check = [&](const auto& c) {
    auto url = parse(c.link, &page);
    ASSERT_TRUE(url.ok());
    EXPECT_EQ(url->href(), c.href);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    check(c);
  }
}

TEST(ProgramUrl, FailureIsAValue) {
  const Url opaque = parse("mailto:x@y").value();
  // The first two lack a base to resolve against. Among the others, 256 does not fit in an address
  // byte, 99999 is above the highest port, 65535, and the bracket of "[::1" is never closed.
  for (const char* input :
       {"", "relative/path", "https://", "https://exa mple.com/", "https://[::1",
        "http://1.2.3.256/", "https://a:99999/", "https://xn--/", "https://\xF0\x9F/"}) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(parse(input).ok());
  }
  // A base with an opaque path has no segments to resolve against, so "next" fails. A link that is
  // only a fragment still works, because it leaves the path as it is.
  EXPECT_FALSE(parse("next", &opaque).ok());
  EXPECT_TRUE(parse("#f", &opaque).ok());
}

TEST(ProgramUrl, IllFormedUtf8IsReadAsReplacementCharacters) {
  // Each part holds one ill-formed sequence. The two bytes E2 82 are the start of a single
  // three-byte character and so give one U+FFFD, not two; its UTF-8 form is EF BF BD.
  auto url = parse("https://example.com/\xFF?\xC3#\xE2\x82");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->href(), "https://example.com/%EF%BF%BD?%EF%BF%BD#%EF%BF%BD");
}

TEST(ProgramUrl, AccessorsAreSlicesOfTheSerialization) {
  const Url url = parse("https://u:p@h.example:8080/p/q?x=1#f").value();
  EXPECT_EQ(url.username(), "u");
  EXPECT_EQ(url.password(), "p");
  EXPECT_EQ(url.host(), "h.example");
  EXPECT_EQ(url.port(), std::optional<std::uint16_t>(8080));
  EXPECT_EQ(url.host_with_port(), "h.example:8080");
  // protocol() includes the colon, whereas scheme() in the table above does not.
  EXPECT_EQ(url.protocol(), "https:");
  EXPECT_EQ(url.pathname(), "/p/q");
  EXPECT_EQ(url.query(), std::optional<std::string_view>("x=1"));
  EXPECT_EQ(url.fragment(), std::optional<std::string_view>("f"));
  EXPECT_TRUE(url.is_special());
  // Compares addresses, not text: the host must point into the buffer of href(). The views are
  // therefore valid no longer than the Url that owns that buffer.
  EXPECT_EQ(url.href().data() + url.href().find("h.example"), url.host().data());
}

}  // namespace
}  // namespace vornik::url
