/*
 * Checks which callers the access table lets run the two page commands, and by which grant. Most
 * tests share one table built for two test hosts; the last builds its own tables to show that the
 * hosts come from the configuration. Calls are tried through check_call, which answers yes or
 * gives an error text, and through find_grants, which returns pointers to the matching grants.
 * Comparing those pointers with the table's own entries shows which rule let a call through, not
 * merely that one did.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/access_table.hpp"
#include "config/app_configuration.hpp"
#include "url/url.hpp"

namespace {

using vornik::AccessGrant;
using vornik::AccessTable;
using vornik::AppConfiguration;
using vornik::CallerOrigin;
using vornik::is_local_content;
using vornik::OriginKind;
namespace url = vornik::url;

const AccessTable& table() {
  // Built on first use and kept for the whole process, so grant pointers and references taken from
  // it stay valid in every test. Without a table there is nothing to return, hence the abort.
  static const AccessTable built = [] {
    auto result =
        AccessTable::build(AppConfiguration::with_hosts("app.vornik.test", "vornik.test"));
    if (!result) {
      ADD_FAILURE() << result.error();
      std::abort();
    }
    return std::move(result).value();
  }();
  return built;
}

// Which of a command's grants a call was allowed with, by position in the table.
enum class Granted { None, Local, Primary, Alternate };

// Grants are told apart by address, so the pointers have to come from this same table and not from
// a copy. The command has to be listed, since at() throws for an unknown name.
Granted granted_by(const AccessTable& access, const std::string& command,
                   const std::vector<const AccessGrant*>& grants) {
  const auto& listed = access.allowed().at(command);
  if (grants.size() != 1) {
    ADD_FAILURE() << "expected exactly one grant, got " << grants.size();
    return Granted::None;
  }
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (grants[0] == &listed[i]) {
      // None takes the value 0, so positions are shifted by one: a match with listed[1] gives 2,
      // which is Granted::Primary. Adding or reordering grants means changing the enum as well.
      return static_cast<Granted>(i + 1);
    }
  }
  ADD_FAILURE() << "the grant is not one of the table's";
  return Granted::None;
}

// The order is part of what is checked: granted_by() and the expected pointers further down
// identify a grant by its position, with local content first, then the primary and the alternate
// host.
TEST(AccessTable, HoldsTheSixGrantsInOrderAndNothingDenied) {
  const AccessTable& access = table();
  ASSERT_EQ(access.allowed().size(), 2u);
  EXPECT_TRUE(access.denied().empty());
  // An ASSERT inside a lambda leaves only the lambda. It still stops before the empty pattern
  // would be dereferenced.
  const auto check_remote = [](const AccessGrant& grant, const char* host) {
    EXPECT_EQ(grant.origin, OriginKind::Remote);
    ASSERT_TRUE(grant.pattern.has_value());
    EXPECT_EQ(grant.pattern->protocol(), "https");
    EXPECT_EQ(grant.pattern->hostname(), host);
    // An empty port stands for the scheme's default, so this pattern covers 443 and no other port.
    EXPECT_EQ(grant.pattern->port(), "");
  };
  const auto check_command = [&](const char* command) {
    // Checked before at(), which would throw for a missing command and hide the plain failure
    // message.
    ASSERT_EQ(access.allowed().count(command), 1u);
    const auto& grants = access.allowed().at(command);
    ASSERT_EQ(grants.size(), 3u);

    EXPECT_EQ(grants[0].origin, OriginKind::LocalContent);
    EXPECT_FALSE(grants[0].pattern.has_value());

    // Grant 0 is the local one, so grant i belongs to hosts[i - 1]: grant 1 to app.vornik.test and
    // grant 2 to vornik.test.
    const char* hosts[] = {"app.vornik.test", "vornik.test"};
    for (std::size_t i = 1; i < 3; ++i) {
      SCOPED_TRACE(hosts[i - 1]);
      check_remote(grants[i], hosts[i - 1]);
    }
    for (const AccessGrant& grant : grants) {
      // Exactly one window label. The web view list is empty, which leaves the web view's own
      // label without influence, as the find_grants test shows.
      EXPECT_EQ(grant.window_labels, std::vector<std::string>{"main"});
      EXPECT_TRUE(grant.webview_labels.empty());
    }
  };
  for (const char* command : {"open_external", "save_download"}) {
    SCOPED_TRACE(command);
    check_command(command);
  }
}

// Runs one table of window and page pairs against both commands. Each row names the grant expected
// to match, or None for a refusal, so a row fails as well when the right answer comes from the
// wrong grant.
TEST(AccessTable, ChecksEachCallByWindowAndPage) {
  struct Case {
    const char* name;
    const char* window;
    const char* url;
    Granted granted;
  };
  const Case cases[] = {
      // The service hosts over HTTPS, any path, query and fragment.
      {"primary root", "main", "https://app.vornik.test/", Granted::Primary},
      {"primary without a path", "main", "https://app.vornik.test", Granted::Primary},
      {"primary path, query, fragment", "main", "https://app.vornik.test/a/b?c=d&e#f",
       Granted::Primary},
      {"primary empty query and fragment", "main", "https://app.vornik.test/x?#", Granted::Primary},
      {"primary encoded path", "main", "https://app.vornik.test/%E4%BD%A0?q=%20", Granted::Primary},
      {"primary with credentials", "main", "https://user:pw@app.vornik.test/", Granted::Primary},
      {"primary, default port written out", "main", "https://app.vornik.test:443/",
       Granted::Primary},
      {"primary in upper case", "main", "HTTPS://APP.VORNIK.TEST/", Granted::Primary},
      {"alternate root", "main", "https://vornik.test/", Granted::Alternate},
      {"alternate deep", "main", "https://vornik.test/settings?tab=1#calendar", Granted::Alternate},
      // Anything else over the web is refused.
      {"plain http", "main", "http://app.vornik.test/", Granted::None},
      {"plain http, alternate", "main", "http://vornik.test/", Granted::None},
      {"websocket scheme", "main", "wss://app.vornik.test/", Granted::None},
      {"sub-domain of primary", "main", "https://www.app.vornik.test/", Granted::None},
      {"sub-domain of alternate", "main", "https://evil.vornik.test/", Granted::None},
      {"explicit non-default port", "main", "https://app.vornik.test:8443/", Granted::None},
      {"port 80 over https", "main", "https://vornik.test:80/", Granted::None},
      {"trailing dot", "main", "https://app.vornik.test./", Granted::None},
      {"host as suffix", "main", "https://notvornik.test/", Granted::None},
      {"host as prefix", "main", "https://vornik.test.evil.test/", Granted::None},
      {"host only in the query", "main", "https://evil.test/?https://app.vornik.test/",
       Granted::None},
      {"host only in the credentials", "main", "https://app.vornik.test@evil.test/", Granted::None},
      {"IP address", "main", "https://127.0.0.1/", Granted::None},
      {"blob on a service host", "main", "blob:https://app.vornik.test/1234", Granted::None},
      {"data", "main", "data:text/html,hello", Granted::None},
      {"about:blank", "main", "about:blank", Granted::None},
      {"file", "main", "file:///index.html", Granted::None},
      {"deep-link scheme", "main", "vornikapp://gcal?ok=1", Granted::None},
      // The program's local content.
      {"local start page", "main", "vornik://localhost/index.html", Granted::Local},
      {"local origin itself", "main", "vornik://localhost", Granted::Local},
      {"local with query and fragment", "main", "vornik://localhost/a?b#c", Granted::Local},
      {"shell scheme, other host", "main", "vornik://elsewhere/", Granted::None},
      {"shell scheme, service host", "main", "vornik://app.vornik.test/", Granted::None},
      {"bridge scheme, service host", "main", "vornik-ipc://app.vornik.test/x", Granted::None},
      {"bridge scheme, local host", "main", "vornik-ipc://localhost/call", Granted::None},
      {"shell scheme in upper case", "main", "VORNIK://localhost/", Granted::Local},
      // Any other window, whatever its page.
      {"other window, primary", "settings", "https://app.vornik.test/", Granted::None},
      {"other window, local", "settings", "vornik://localhost/index.html", Granted::None},
      {"window label in upper case", "Main", "https://app.vornik.test/", Granted::None},
      {"window label with suffix", "main2", "https://app.vornik.test/", Granted::None},
      {"window label with blank", "main ", "https://app.vornik.test/", Granted::None},
      {"empty window label", "", "https://app.vornik.test/", Granted::None},
      // A page address that does not parse is not trusted.
      {"not a URL", "main", "app.vornik.test/index.html", Granted::None},
      {"empty URL", "main", "", Granted::None},
      {"bad port", "main", "https://app.vornik.test:99999/", Granted::None},
  };
  // A refusal is judged by its message, which is the same whether the window, the page or an
  // unparsable address was the cause. An allowed call is looked up a second time to learn its
  // grant.
  const auto check = [](const std::string& command, const Case& c) {
    // The window's label serves as the web view's label too, so these rows never tell the two
    // apart.
    auto checked = table().check_call(command, c.window, c.window, c.url);
    if (c.granted == Granted::None) {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), "Command " + command + " not allowed by ACL");
      return;
    }
    ASSERT_TRUE(checked.ok()) << checked.error();
    // The grant that let it through, as the table finds it for the same caller.
    auto page = url::parse(c.url);
    ASSERT_TRUE(page.ok());
    // The origin only points at the parsed page, so `page` has to stay alive until find_grants has
    // returned. The kind is worked out from the page itself, not taken from the row.
    const CallerOrigin origin{
        is_local_content(*page) ? OriginKind::LocalContent : OriginKind::Remote, &*page};
    auto grants = table().find_grants(command, c.window, c.window, origin);
    ASSERT_TRUE(grants.has_value());
    EXPECT_EQ(granted_by(table(), command, *grants), c.granted);
  };
  // Both commands carry the same three grants, so one set of expectations serves both.
  for (const char* command : {"open_external", "save_download"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command) + ": " + c.name);
      check(command, c);
    }
  }
}

// Near misses of the real names: other case, blanks around the name, a hyphen, a letter more or
// less, prefixes and the empty name. They show that names are compared whole and exactly, without
// trimming or folding.
TEST(AccessTable, RefusesEveryOtherNameWithTheNameAsSent) {
  const char* names[] = {
      "Open_External",     "OPEN_EXTERNAL",      "save_download ",        " save_download",
      "open_external\n",   "open-external",      "open_externals",        "open_externa",
      "app|open_external", "shell:window_close", "internal:close_window", "",
      "Command",
  };
  // The name is taken as std::string so that its length counts and not a terminator. The last call
  // relies on this: "open_external" has 13 bytes, and with the NUL and the "x" the message has to
  // contain all 15.
  const auto check_refused = [](const std::string& name, const char* url) {
    auto checked = table().check_call(name, "main", "main", url);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error(), "Command " + name + " not allowed by ACL");
  };
  for (const std::string name : names) {
    // Both pages would be allowed with a real command name, one by a remote grant and one by the
    // local grant, so the refusal can only come from the name.
    for (const char* url : {"https://app.vornik.test/", "vornik://localhost/index.html"}) {
      SCOPED_TRACE("'" + name + "' from " + url);
      check_refused(name, url);
    }
  }
  // A name with an embedded NUL byte comes back byte for byte.
  check_refused(std::string("open_external\0x", 15), "https://app.vornik.test/");
}

// Asks for grants directly, which allows callers that check_call's URL argument cannot express: a
// caller without a URL, or one whose declared kind does not fit its URL.
TEST(AccessTable, FindGrantsMatchesOriginKindAndLabels) {
  const auto page = vornik::url::parse("https://app.vornik.test/");
  ASSERT_TRUE(page.ok());
  const auto other = vornik::url::parse("https://other.test/");
  ASSERT_TRUE(other.ok());
  // A reference into the shared table, not a copy: the expected pointers below have to be the
  // addresses find_grants returns.
  const auto& listed = table().allowed().at("open_external");
  struct Case {
    const char* name;
    const char* window;
    const char* webview;
    CallerOrigin origin;
    std::vector<const AccessGrant*> expected;  // empty: nothing
  };
  const Case cases[] = {
      {"local caller without a URL",
       "main",
       "main",
       {OriginKind::LocalContent, nullptr},
       {&listed[0]}},
      // A local caller never fits a remote grant, even with a service host URL.
      {"local caller with a service URL",
       "main",
       "main",
       {OriginKind::LocalContent, &*page},
       {&listed[0]}},
      {"remote caller on the primary host",
       "main",
       "main",
       {OriginKind::Remote, &*page},
       {&listed[1]}},
      {"remote caller elsewhere", "main", "main", {OriginKind::Remote, &*other}, {}},
      {"remote caller without a URL", "main", "main", {OriginKind::Remote, nullptr}, {}},
      // No grant has web-view-label patterns, so only the window label counts.
      {"web view labelled main in another window",
       "other",
       "main",
       {OriginKind::LocalContent, nullptr},
       {}},
      {"window main with another web view",
       "main",
       "other",
       {OriginKind::LocalContent, nullptr},
       {&listed[0]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = table().find_grants("open_external", c.window, c.webview, c.origin);
    // "No grant" is reported as an empty optional and not as an empty list, so an empty
    // expectation is turned into nullopt before comparing.
    EXPECT_EQ(found, c.expected.empty() ? std::nullopt : std::optional(c.expected));
  }
  // The caller would fit the local grant of either real command; only the unknown name makes this
  // empty.
  EXPECT_FALSE(table()
                   .find_grants("other", "main", "main", {OriginKind::LocalContent, nullptr})
                   .has_value());
}

// Being local takes the scheme vornik and the host localhost; a user name or a port makes no
// difference. "vornik:localhost" is refused because without the slashes localhost is a path and
// there is no host.
TEST(AccessTable, LocalContentIsTheLocalOriginAlone) {
  struct Case {
    const char* url;
    bool local;
  };
  const Case cases[] = {
      {"vornik://localhost", true},
      {"vornik://localhost/", true},
      {"vornik://localhost/index.html?x#y", true},
      {"vornik://user@localhost/", true},
      {"vornik://localhost:8080/", true},
      {"VORNIK://localhost/", true},
      // Hosts of schemes that are not special keep their case.
      {"vornik://LOCALHOST/", false},
      {"vornik://other/", false},
      {"vornik://app.vornik.test/", false},
      {"vornik:opaque", false},
      {"vornik:localhost", false},
      {"vornik-ipc://localhost/", false},
      {"vornik-ipc://app.vornik.test/", false},
      {"https://localhost/", false},
      {"http://localhost/", false},
      {"vornikx://localhost/", false},
      {"vornikapp://localhost/", false},
      {"file:///localhost/", false},
      {"about:blank", false},
      {"blob:vornik://localhost/1", false},
  };
  const auto check = [](const Case& c) {
    const auto parsed = vornik::url::parse(c.url);
    // Every row has to parse, so that false means a page judged not local and never a parse
    // failure.
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(vornik::is_local_content(*parsed), c.local);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    check(c);
  }
}

// The same rules with other hosts: the configured ones are let in, and the host the shared table
// accepts is refused here, so no host is fixed in the table's code.
TEST(AccessTable, FollowsTheConfiguredHosts) {
  auto built = AccessTable::build(AppConfiguration::with_hosts("coach.example", "example.org"));
  ASSERT_TRUE(built.ok()) << built.error();
  EXPECT_TRUE(built->check_call("open_external", "main", "main", "https://coach.example/x").ok());
  EXPECT_TRUE(built->check_call("save_download", "main", "main", "https://example.org/").ok());
  EXPECT_FALSE(built->check_call("open_external", "main", "main", "https://app.vornik.test/").ok());

  // Nothing is assumed about the built-in host names. The program's own start URL has to be
  // allowed, or its first page could not call the commands.
  auto compiled = AccessTable::build(AppConfiguration::compiled_in());
  ASSERT_TRUE(compiled.ok()) << compiled.error();
  const AppConfiguration config = AppConfiguration::compiled_in();
  EXPECT_TRUE(compiled->check_call("open_external", "main", "main", config.start_url()).ok());
}

}  // namespace
