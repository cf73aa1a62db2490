// The page script in the real program window: generated files reach the Downloads folder,
// outside links and windows go to the default handlers, and everything else is left alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "page/notice_page.hpp"
#include "page/page_script.hpp"
#include "page_fixture.hpp"
#include "platform/gtk/gtk_web_window.hpp"
#include "real_click.hpp"
#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using ::testing::ElementsAre;
using testing::evaluate_json;
using ::testing::IsEmpty;
using testing::js_string;
using testing::Pattern;
using testing::ProgramWindow;
using testing::real_click;
using testing::run_for;
using testing::run_until;

// A page that records what its own handlers see and what the page script logs.
std::string page(const std::string& body = "") {
  // The given body comes before this script, so a script inside it runs before makeBytes, ran and
  // errors exist. The listener on the body works in the bubbling phase: 'body' is recorded only
  // when a click gets past the link and up the tree.
  return std::string("<!DOCTYPE html><meta charset=utf-8><body style=\"margin:0\">") + body +
         "<script>" + testing::kMakeBytesScript +
         "window.ran = []; window.errors = [];"
         "console.error = function (e) { errors.push(String(e && e.message ? e.message : e)); };"
         "document.body.addEventListener('click', () => ran.push('body'));"
         "</script></body>";
}

std::string replace_hosts(std::string text, const ProgramWindow& program) {
  const auto& config = program.context().config;
  for (auto [from, to] :
       {std::pair<std::string, std::string>{"PRIMARY", config.primary_service_host()},
        {"ALTERNATE", config.alternate_service_host()}}) {
    // The search resumes behind the inserted host, so a host that itself contained the placeholder
    // could not make the loop endless.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

std::size_t toplevel_count() {
  // The list covers the whole process, so a window opened by anything in it raises the count.
  return g_list_model_get_n_items(gtk_window_get_toplevels());
}

// A link made in the page: its own click handler records 'link'. Returns the script text.
std::string make_link(const std::string& href_expression,
                      const std::optional<std::string>& download, bool connected,
                      const std::string& extra_attributes = "") {
  std::string script =
      "const a = document.createElement('a'); a.textContent = 'link';"
      "a.setAttribute('href', " +
      href_expression + ");";
  // No value leaves the attribute out, while an empty string sets it empty, and an empty download
  // attribute still asks for a download.
  if (download) {
    script += "a.setAttribute('download', " + js_string(*download) + ");";
  }
  // These are script statements acting on `a`. They run before the link's own listener is added,
  // so a listener added here is called first.
  script += extra_attributes;
  // The link covers the whole view, so that a pointer click lands on it wherever it is aimed.
  script +=
      "a.addEventListener('click', () => ran.push('link'));"
      "a.style = 'position:fixed;left:0;top:0;width:100vw;height:100vh;display:block';";
  // A link outside the document has no ancestors, so a click on it never passes through the
  // document or the body.
  if (connected) {
    script += "document.body.appendChild(a);";
  }
  // The global name lets later scripts reach the link, and keeps a detached one from being
  // collected.
  return script + "window.theLink = a;";
}

// The event must bubble to pass through the document and the body, and must be cancelable for
// preventDefault to have any effect. It takes another path than theLink.click(), which calls the
// prototype method that the page script replaces.
std::string user_click(bool ctrl = false) {
  return std::string(
             "theLink.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: "
             "true, view: window, ctrlKey: ") +
         (ctrl ? "true" : "false") + "}));";
}

// Counts the downloads that the engine itself starts.
struct EngineDownloads {
  // Must exist before the click under test, as earlier downloads are not counted. The signal
  // belongs to the network session, not to the view alone. The handler keeps the address of
  // `started`, so the object must stay where it was built.
  explicit EngineDownloads(WebKitWebView* view)
      : session(webkit_web_view_get_network_session(view)) {
    id = g_signal_connect(session, "download-started",
                          G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload*, gpointer data) {
                            ++*static_cast<int*>(data);
                          }),
                          &started);
  }
  // The session can outlive this object, and a handler left connected would write to a counter
  // that is gone.
  ~EngineDownloads() { g_signal_handler_disconnect(session, id); }
  WebKitNetworkSession* session;
  gulong id = 0;
  int started = 0;
};

// ---- Generated files ------------------------------------------------------------------------

enum class Source { Blob, Data };
// UserClick dispatches a mouse event from script, RealClick goes through real_click from outside
// the page, and the other two call click() on a link inside or outside the document.
enum class Action { UserClick, RealClick, ScriptClickConnected, ScriptClickDetached };

struct GeneratedCase {
  std::string name;
  Source source;
  Pattern pattern;
  std::size_t size;
  std::string download;  // the attribute's value
  Action action;
  // Differs from the attribute where that is empty: "" is saved as "download".
  std::string saved_as;
};

// A window for each case keeps the files of one case out of the listing of the next, which the
// exact match on names relies on.
class GeneratedFiles : public ::testing::TestWithParam<GeneratedCase> {
 protected:
  ProgramWindow program;
};

// Builds the bytes in the page, links to them, clicks in the way the case asks and compares the
// file on disk with the same pattern built in C++.
TEST_P(GeneratedFiles, LandInDownloadsWithExactlyTheirBytes) {
  const GeneratedCase& c = GetParam();
  ASSERT_TRUE(program.load_html(page(), program.primary_url("/files")));
  // Both expressions read `bytes`, so the script has to declare it before the text from make_link.
  std::string href = std::string(c.source == Source::Blob ? "URL.createObjectURL(new Blob([bytes]))"
                                                          : "dataUrl(bytes)");
  std::string script = "const bytes = makeBytes('" + std::string(testing::pattern_name(c.pattern)) +
                       "', " + std::to_string(c.size) + ");" +
                       make_link(href, c.download, c.action != Action::ScriptClickDetached);
  switch (c.action) {
    case Action::UserClick:
      script += user_click();
      break;
    case Action::ScriptClickConnected:
    case Action::ScriptClickDetached:
      script += "theLink.click();";
      break;
    // Nothing is added to the script: this click comes from outside the page, once the link is in
    // place.
    case Action::RealClick:
      break;
  }
  // The "0" comes back only when the whole script ran, so an exception in it fails here and not
  // later as a missing file.
  ASSERT_EQ(evaluate_json(program.view(), script + "return 0;"), "0");
  if (c.action == Action::RealClick) {
    // The new link needs a moment to be laid out before a pointer can hit it.
    run_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(real_click(program));
  }
  ASSERT_TRUE(testing::wait_for_download(program, c.saved_as, c.size));
  // An exact match on the folder also rules out a second copy or a leftover partial file beside
  // the expected one.
  EXPECT_THAT(testing::download_names(program), ElementsAre(c.saved_as));
  auto content = testing::file_content(program.downloads() + "/" + c.saved_as);
  ASSERT_TRUE(content);
  // Compared as a boolean, because EXPECT_EQ would print both contents, several MiB of them, on a
  // mismatch.
  EXPECT_TRUE(*content == testing::pattern_bytes(c.pattern, c.size)) << "the bytes differ";
  // The page's own handlers never saw the click; nothing went to the default handlers.
  EXPECT_EQ(evaluate_json(program.view(), "return [ran, errors];"), "[[],[]]");
  EXPECT_THAT(program.handed_out(), IsEmpty());
}

// 3 * 1048576 + 5 = 3145733 bytes, which is neither a whole number of MiB nor a multiple of three,
// so base64 of it ends in padding.
constexpr std::size_t kFewMiB = 3 * 1024 * 1024 + 5;

// Each row's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits. The rows of size 0 still expect a file to appear.
INSTANTIATE_TEST_SUITE_P(
    PageScript, GeneratedFiles,
    ::testing::Values(GeneratedCase{"BlobEveryByteUserClick", Source::Blob, Pattern::EveryByte,
                                    3 * 256, "bytes.bin", Action::UserClick, "bytes.bin"},
                      GeneratedCase{"BlobEmptyUserClick", Source::Blob, Pattern::EveryByte, 0,
                                    "empty.txt", Action::UserClick, "empty.txt"},
                      GeneratedCase{"BlobFewMiBUserClick", Source::Blob, Pattern::Mixed, kFewMiB,
                                    "big.bin", Action::UserClick, "big.bin"},
                      GeneratedCase{"BlobRealPointerClick", Source::Blob, Pattern::EveryByte, 4096,
                                    "clicked.bin", Action::RealClick, "clicked.bin"},
                      GeneratedCase{"BlobScriptClickConnected", Source::Blob, Pattern::EveryByte,
                                    1000, "report.csv", Action::ScriptClickConnected, "report.csv"},
                      GeneratedCase{"BlobScriptClickDetached", Source::Blob, Pattern::Mixed, 70000,
                                    "detached.pdf", Action::ScriptClickDetached, "detached.pdf"},
                      GeneratedCase{"BlobFewMiBScriptClickDetached", Source::Blob, Pattern::Mixed,
                                    kFewMiB, "detached-big.bin", Action::ScriptClickDetached,
                                    "detached-big.bin"},
                      GeneratedCase{"BlobEmptyAttributeIsDownload", Source::Blob,
                                    Pattern::EveryByte, 256, "", Action::UserClick, "download"},
                      GeneratedCase{"DataEveryByteUserClick", Source::Data, Pattern::EveryByte,
                                    3 * 256, "data.bin", Action::UserClick, "data.bin"},
                      GeneratedCase{"DataEmptyUserClick", Source::Data, Pattern::EveryByte, 0,
                                    "empty-data", Action::UserClick, "empty-data"},
                      GeneratedCase{"DataFewMiBScriptClickConnected", Source::Data, Pattern::Mixed,
                                    kFewMiB, "data-big.bin", Action::ScriptClickConnected,
                                    "data-big.bin"},
                      GeneratedCase{"DataScriptClickDetached", Source::Data, Pattern::EveryByte,
                                    512, "", Action::ScriptClickDetached, "download"}),
    [](const auto& row) { return row.param.name; });

TEST(PageScriptData, PlainDataUrlIsSavedDecoded) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html(page(), program.primary_url()));
  ASSERT_EQ(evaluate_json(program.view(),
                          make_link("'data:text/plain,hello%20world'", "hello.txt", true) +
                              user_click() + "return 0;"),
            "0");
  // The size tells decoded from raw text: "hello world" has 11 bytes, "hello%20world" has 13.
  ASSERT_TRUE(testing::wait_for_download(program, "hello.txt", 11));
  EXPECT_EQ(testing::file_content(program.downloads() + "/hello.txt"), "hello world");
}

// ---- Links with download that are not generated files ------------------------------------

struct EngineCase {
  std::string name;
  std::string href;  // a script expression; `blobUrl` is a live blob URL
  // Saved by the engine's own road; an address on the service host is served by nobody here.
  bool saved;
};

class NotGenerated : public ::testing::TestWithParam<EngineCase> {
 protected:
  ProgramWindow program;
};

// Shows that the page script steps aside: the click reaches the page uncancelled, the engine
// reports a download of its own, and the file appears only where the address can be served.
TEST_P(NotGenerated, GoOnToTheEngineWhichSavesThemOnItsOwnRoad) {
  ASSERT_TRUE(program.load_html(page(), program.primary_url("/here")));
  // Connected before the click, or the signal could pass unseen.
  EngineDownloads downloads(program.view());
  // The listener on the document runs after those of the link and the body, so the
  // defaultPrevented it records reflects what they and any earlier listener did.
  std::string script =
      "const blobUrl = URL.createObjectURL(new Blob([makeBytes('every', 256)]));"
      "window.clicked = [];"
      "document.addEventListener('click', e => clicked.push(e.defaultPrevented));" +
      make_link(replace_hosts(GetParam().href, program), std::string("file.bin"), true) +
      user_click() + "return 0;";
  ASSERT_EQ(evaluate_json(program.view(), script), "0");
  // Waits for the engine's signal and not for a file, since the case with `saved` false never
  // produces one.
  ASSERT_TRUE(run_until([&] { return downloads.started > 0; }, std::chrono::seconds(10)))
      << "the engine was not asked to download";
  // Leaves time for an unwanted file or hand-out to show up before the checks below.
  run_for(std::chrono::milliseconds(800));
  // The page script let the click through: the page's handlers ran and nothing cancelled it.
  EXPECT_EQ(evaluate_json(program.view(), "return [ran, clicked, errors];"),
            "[[\"link\",\"body\"],[false],[]]");
  if (GetParam().saved) {
    ASSERT_TRUE(testing::wait_for_download(program, "file.bin", 256));
    EXPECT_EQ(testing::file_content(program.downloads() + "/file.bin"),
              testing::pattern_bytes(Pattern::EveryByte, 256));
  }
  // The whole folder is compared in both cases, so a failed download must leave nothing behind
  // either.
  EXPECT_EQ(testing::download_names(program),
            GetParam().saved ? std::vector<std::string>{"file.bin"} : std::vector<std::string>{});
  EXPECT_THAT(program.handed_out(), IsEmpty());
  EXPECT_EQ(evaluate_json(program.view(), "return location.href;"),
            "\"" + program.primary_url("/here") + "\"");
}

// "blob:" has five characters, so slice(5) keeps all that follows the scheme. URL parsing lowers
// the scheme's case and trims the leading blank, so both spellings still name the live blob.
INSTANTIATE_TEST_SUITE_P(
    PageScript, NotGenerated,
    ::testing::Values(EngineCase{"UpperCaseScheme", "'BLOB:' + blobUrl.slice(5)", true},
                      EngineCase{"LeadingBlank", "' ' + blobUrl", true},
                      EngineCase{"HttpsOnTheOwnHost", "'https://PRIMARY/files/report.pdf'", false}),
    [](const auto& row) { return row.param.name; });

// ---- Outside links --------------------------------------------------------------------------

enum class Click { User, UserWithControl, ScriptConnected, ScriptDetached };

struct OutsideCase {
  std::string name;
  std::string href;
  std::string handed_out;
  Click click = Click::User;
  // Script statements for make_link, such as "a.target = '_blank';", not HTML attributes.
  std::string attributes = "";
  std::optional<std::string> download = std::nullopt;
};

class OutsideLinks : public ::testing::TestWithParam<OutsideCase> {
 protected:
  ProgramWindow program;
};

// Clicks a link that leads away from the page's own origin and expects its address handed out
// exactly once, with no trace in the page, in the Downloads folder or among the windows.
TEST_P(OutsideLinks, GoToOpenExternalAsAbsoluteUrls) {
  const OutsideCase& c = GetParam();
  ASSERT_TRUE(program.load_html(page(), program.primary_url("/page?q=1")));
  // js_string turns the address into the literal that make_link expects as an expression. Only
  // ScriptDetached leaves the link out of the document.
  std::string script = make_link(js_string(replace_hosts(c.href, program)), c.download,
                                 c.click != Click::ScriptDetached, c.attributes);
  // The two script clicks share the last branch; what sets them apart was already decided when the
  // link was made.
  script += c.click == Click::User              ? user_click()
            : c.click == Click::UserWithControl ? user_click(true)
                                                : std::string("theLink.click();");
  ASSERT_EQ(evaluate_json(program.view(), script + "return 0;"), "0");
  ASSERT_TRUE(program.wait_for_handed_out(1));
  // The first address has arrived by now; the extra time would reveal a second one, which the
  // exact match below rejects.
  run_for(std::chrono::milliseconds(500));
  EXPECT_THAT(program.handed_out(), ElementsAre(replace_hosts(c.handed_out, program)));
  // An empty `ran` means that neither the link's own listener nor the body's saw the click.
  EXPECT_EQ(evaluate_json(program.view(), "return [ran, errors, location.href];"),
            "[[],[],\"" + program.primary_url("/page?q=1") + "\"]");
  EXPECT_THAT(testing::download_names(program), IsEmpty());
  EXPECT_EQ(toplevel_count(), 1u);
}

// ProtocolRelative takes https from the page's address. AnotherPort and AlternateServiceHost show
// that the service's host on another port, or its other host, counts as outside too.
INSTANTIATE_TEST_SUITE_P(
    PageScript, OutsideLinks,
    ::testing::Values(
        OutsideCase{"AnotherHost", "https://other.test/a?b=c#d", "https://other.test/a?b=c#d"},
        OutsideCase{"ProtocolRelative", "//other.test/x", "https://other.test/x"},
        OutsideCase{"PlainHttp", "http://other.test/", "http://other.test/"},
        OutsideCase{"AnotherPort", "https://PRIMARY:8443/p", "https://PRIMARY:8443/p"},
        OutsideCase{"AlternateServiceHost", "https://ALTERNATE/x", "https://ALTERNATE/x"},
        OutsideCase{"Mailto", "mailto:someone@example.test?subject=Hi",
                    "mailto:someone@example.test?subject=Hi"},
        OutsideCase{"Tel", "tel:+15550100", "tel:+15550100"},
        OutsideCase{"WithControlHeld", "https://other.test/c", "https://other.test/c",
                    Click::UserWithControl},
        OutsideCase{"TargetBlank", "https://other.test/t", "https://other.test/t", Click::User,
                    "a.target = '_blank';"},
        OutsideCase{"DownloadOnAnotherHost", "https://other.test/f.pdf", "https://other.test/f.pdf",
                    Click::User, "", std::string("f.pdf")},
        OutsideCase{"ScriptClickConnected", "https://other.test/s", "https://other.test/s",
                    Click::ScriptConnected},
        OutsideCase{"ScriptClickDetached", "https://other.test/d", "https://other.test/d",
                    Click::ScriptDetached}),
    [](const auto& row) { return row.param.name; });

// ---- Links left alone -----------------------------------------------------------------------

struct AloneCase {
  std::string name;
  std::string href;
  std::string location;  // where the view is afterwards
  // Empty where the link leads to a new document, because the old page's record is gone with it.
  std::string ran;       // what the page's handlers recorded, when the page stayed
};

// Where the view is, or the page that its notice stands for when that page cannot load here.
std::string location_of(WebKitWebView* view) {
  // The view has no address before its first load; that is treated as empty text, which comes back
  // unchanged when it does not parse.
  const char* uri = webkit_web_view_get_uri(view);
  auto parsed = url::parse(uri != nullptr ? uri : "");
  if (parsed) {
    if (auto notice = parse_notice_page_url(parsed.value())) {
      return notice->failed_url;
    }
  }
  return uri != nullptr ? uri : "";
}

class LinksLeftAlone : public ::testing::TestWithParam<AloneCase> {
 protected:
  ProgramWindow program;
};

// Works in two passes, because following a link replaces the document and with it the record of
// what its handlers saw.
TEST_P(LinksLeftAlone, ReachThePageAndTheirDefaultAction) {
  const AloneCase& c = GetParam();
  std::string href = js_string(replace_hosts(c.href, program));
  // First the page's own handler cancels the click, so that what the page saw can be read.
  ASSERT_TRUE(program.load_html(page(), program.primary_url("/start")));
  // The cancelling listener is added ahead of the recording one. preventDefault stops only the
  // default action, so the click still reaches the link's recorder and then the body's.
  ASSERT_EQ(evaluate_json(program.view(),
                          make_link(href, std::nullopt, true,
                                    "a.addEventListener('click', e => e.preventDefault());") +
                              user_click() + "return 0;"),
            "0");
  run_for(std::chrono::milliseconds(300));
  EXPECT_EQ(evaluate_json(program.view(), "return ran;"), "[\"link\",\"body\"]");
  // Then the link does what it does.
  ASSERT_TRUE(program.load_html(page(), program.primary_url("/start")));
  // The page was loaded afresh, so `ran` is empty again and the link no longer has the cancelling
  // listener.
  ASSERT_EQ(evaluate_json(program.view(),
                          make_link(href, std::nullopt, true) + user_click() + "return 0;"),
            "0");
  // The view may not be loading yet right after the click, and the poll below would then end at
  // once; the fixed wait lets the navigation begin.
  run_for(std::chrono::milliseconds(500));
  // The result is not checked here: a load that never ends shows up in the comparison of
  // addresses.
  run_until([&] { return !webkit_web_view_is_loading(program.view()); });
  EXPECT_EQ(location_of(program.view()), replace_hosts(c.location, program));
  if (!c.ran.empty()) {
    EXPECT_EQ(evaluate_json(program.view(), "return ran;"), c.ran);
  }
  EXPECT_THAT(program.handed_out(), IsEmpty());
  EXPECT_EQ(toplevel_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    PageScript, LinksLeftAlone,
    ::testing::Values(
        AloneCase{"Relative", "next?x=1", "https://PRIMARY/next?x=1", ""},
        AloneCase{"SameHostAndPort", "https://PRIMARY/other", "https://PRIMARY/other", ""},
        AloneCase{"SameHostDefaultPortWritten", "https://PRIMARY:443/p", "https://PRIMARY/p", ""},
        AloneCase{"Javascript", "javascript:ran.push('js')", "https://PRIMARY/start",
                  "[\"link\",\"body\",\"js\"]"}),
    [](const auto& row) { return row.param.name; });

// ---- window.open ----------------------------------------------------------------------------

struct OpenCase {
  std::string name;
  // A script expression, evaluated in the page after the host names are filled in.
  std::string call;
  std::vector<std::string> handed_out;
};

class WindowOpen : public ::testing::TestWithParam<OpenCase> {
 protected:
  ProgramWindow program;
};

// Checks the value that window.open returns apart from its effect: the page gets null whether the
// address goes out, as in most rows, or there is no address at all.
TEST_P(WindowOpen, GivesNullAndNeverASecondWindow) {
  const OpenCase& c = GetParam();
  ASSERT_TRUE(program.load_html(page(), program.primary_url("/page")));
  EXPECT_EQ(
      evaluate_json(program.view(), "return " + replace_hosts(c.call, program) + " === null;"),
      "true");
  // With nothing expected there is no arrival to wait for, and the fixed time below is the whole
  // check.
  if (!c.handed_out.empty()) {
    ASSERT_TRUE(program.wait_for_handed_out(c.handed_out.size()));
  }
  run_for(std::chrono::milliseconds(500));
  std::vector<std::string> expected;
  for (const auto& url : c.handed_out) {
    expected.push_back(replace_hosts(url, program));
  }
  EXPECT_EQ(program.handed_out(), expected);
  EXPECT_EQ(toplevel_count(), 1u);
  EXPECT_EQ(evaluate_json(program.view(), "return [errors, location.href];"),
            "[[],\"" + program.primary_url("/page") + "\"]");
}

// The relative address resolves against /page, so 'popup?y=2' becomes /popup?y=2 on the primary
// host.
INSTANTIATE_TEST_SUITE_P(
    PageScript, WindowOpen,
    ::testing::Values(
        // Another host: the page script hands it out itself.
        OpenCase{
            "AnotherHost", "window.open('https://other.test/w?x=1')", {"https://other.test/w?x=1"}},
        OpenCase{"AnotherHostWithFeatures",
                 "window.open('mailto:a@b.test', '_blank', 'width=300')",
                 {"mailto:a@b.test"}},
        // The own host: the engine's own window.open, then the new-window policy.
        OpenCase{"OwnHost", "window.open('https://PRIMARY/popup')", {"https://PRIMARY/popup"}},
        OpenCase{"OwnHostRelative", "window.open('popup?y=2')", {"https://PRIMARY/popup?y=2"}},
        OpenCase{"NoAddress", "window.open()", {}}),
    [](const auto& row) { return row.param.name; });

// ---- Without a usable bridge ----------------------------------------------------------------

TEST(PageScriptRefused, OutsideLinkFallsBackToNavigationWhichIsHandedOut) {
  ProgramWindow program;
  // The service host on another port: the window shows it, but its calls are refused.
  std::string here = "https://" + program.context().config.primary_service_host() + ":8443/plain";
  ASSERT_TRUE(program.load_html(page(), here));
  ASSERT_EQ(
      evaluate_json(program.view(), make_link("'https://other.test/out'", std::nullopt, true) +
                                        user_click() + "return 0;"),
      "0");
  ASSERT_TRUE(program.wait_for_handed_out(1));
  // Both the page script and the navigation policy could hand the address out; the extra time
  // would show a second copy.
  run_for(std::chrono::milliseconds(500));
  // Handed out once, by the navigation policy; the page stays.
  EXPECT_THAT(program.handed_out(), ElementsAre("https://other.test/out"));
  // The empty record shows that the click was kept from the page's handlers even though the call
  // was refused.
  EXPECT_EQ(evaluate_json(program.view(), "return [ran, location.href];"), "[[],\"" + here + "\"]");
}

TEST(PageScriptRefused, GeneratedFileIsNotSavedAndTheRefusalIsLogged) {
  ProgramWindow program;
  std::string here = "https://" + program.context().config.primary_service_host() + ":8443/plain";
  ASSERT_TRUE(program.load_html(page(), here));
  ASSERT_EQ(evaluate_json(program.view(), make_link("URL.createObjectURL(new Blob(['abc']))",
                                                    std::string("x.txt"), true) +
                                              user_click() + "return 0;"),
            "0");
  // The refusal comes back asynchronously, so the page's error list is polled until it holds one
  // entry.
  ASSERT_TRUE(
      run_until([&] { return evaluate_json(program.view(), "return errors.length;") == "1"; }));
  EXPECT_EQ(evaluate_json(program.view(), "return [ran, errors];"),
            "[[],[\"Command save_download not allowed by ACL\"]]");
  EXPECT_THAT(testing::download_names(program), IsEmpty());
}

// A bare web view with the page script alone: no bridge at all.
class BareView : public ::testing::Test {
 protected:
  BareView() {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The copy guarantees the terminating null that the C function needs.
    std::string script(kPageScript);
    // Injected at document start, so it runs before any script of the page, and in the top frame
    // only. The two null lists leave the addresses unrestricted.
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    // The manager holds its own reference to the script, so the one from its creation is released
    // here; the manager's is released below for the same reason, once the view holds it.
    webkit_user_script_unref(user_script);
    view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
    g_object_unref(content);
    // A new widget starts with a floating reference. Sinking it makes this fixture an owner beside
    // the window, so the view stays valid until the destructor releases it.
    g_object_ref_sink(view);
    // The callback gets this object's address, so the fixture must outlive the view's signals.
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
    gtk_window_present(GTK_WINDOW(window));
  }
  ~BareView() override {
    // The window goes first and drops its hold on the view; the fixture's own reference keeps the
    // view alive until the next line.
    gtk_window_destroy(GTK_WINDOW(window));
    g_object_unref(view);
  }

  // Records every navigation to another host and refuses it, as the program's policy would.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      // FALSE leaves the decision to WebKit's default handling; here that applies to new windows
      // and responses.
      return FALSE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // The trailing slash belongs to the test: without it, a host that merely begins with bare.test
    // would match too.
    if (uri.rfind("https://bare.test/", 0) == 0) {
      return FALSE;
    }
    static_cast<BareView*>(self)->navigations.push_back(uri);
    // The refusal keeps the page in place, so its record can still be read afterwards. TRUE tells
    // WebKit that the decision has been made.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  WebKitWebView* view;
  GtkWidget* window;
  std::vector<std::string> navigations;
};

TEST_F(BareView, OutsideLinkAndWindowOpenNavigateThePageInstead) {
  // The HTML is given directly and the address only serves as its base, so nothing has to answer
  // at that host.
  webkit_web_view_load_html(view, page().c_str(), "https://bare.test/");
  ASSERT_TRUE(testing::wait_for_load(view));
  // The first value shows that the page script ran, the second that no bridge object exists;
  // without both, the rest would prove nothing about the fallback.
  ASSERT_EQ(evaluate_json(view, "return [window.__vornikDesktop, typeof __SHELL_INTERNALS__];"),
            "[true,\"undefined\"]");
  ASSERT_EQ(evaluate_json(view, make_link("'https://other.test/link'", std::nullopt, true) +
                                    user_click() + "return 0;"),
            "0");
  // The first navigation must be recorded before window.open starts the second, so that the order
  // compared below is certain.
  ASSERT_TRUE(run_until([&] { return navigations.size() == 1; }));
  // The caller gets null here as well, although the address is tried as a navigation of the page
  // itself.
  EXPECT_EQ(evaluate_json(view, "return window.open('mailto:x@y.test');"), "null");
  ASSERT_TRUE(run_until([&] { return navigations.size() == 2; }));
  run_for(std::chrono::milliseconds(300));
  EXPECT_THAT(navigations, ElementsAre("https://other.test/link", "mailto:x@y.test"));
  EXPECT_EQ(evaluate_json(view, "return ran;"), "[]");
}

TEST_F(BareView, GeneratedFileLogsNoBridge) {
  webkit_web_view_load_html(view, page().c_str(), "https://bare.test/");
  ASSERT_TRUE(testing::wait_for_load(view));
  ASSERT_EQ(evaluate_json(view, make_link("URL.createObjectURL(new Blob(['abc']))",
                                          std::string("x.txt"), true) +
                                    user_click() + "return 0;"),
            "0");
  // The list is compared as a whole, so a second message would keep the condition from being met.
  ASSERT_TRUE(
      run_until([&] { return evaluate_json(view, "return errors;") == "[\"no bridge\"]"; }));
  EXPECT_EQ(evaluate_json(view, "return ran;"), "[]");
  EXPECT_THAT(navigations, IsEmpty());
}

// ---- Installed once, top-level documents only -------------------------------------------------

TEST(PageScriptOnce, RunningItAgainInstallsNothingMore) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html(page(), program.primary_url()));
  // Keeps the functions that the first run installed, so that identity can show whether the second
  // run replaced them.
  std::string before = "window.hooks = [HTMLAnchorElement.prototype.click, window.open];";
  std::string again(kPageScript);
  // The source text of a built-in function contains "native code"; the two final false values
  // therefore show that both functions are the page script's own.
  auto same = evaluate_json(program.view(),
                            before + again +
                                "; return [window.__vornikDesktop,"
                                " HTMLAnchorElement.prototype.click === hooks[0],"
                                " window.open === hooks[1],"
                                " HTMLAnchorElement.prototype.click.toString().includes('native'),"
                                " window.open.toString().includes('native')];");
  EXPECT_EQ(same, "[true,true,true,false,false]");
  ASSERT_EQ(
      evaluate_json(program.view(), make_link("'https://other.test/once'", std::nullopt, true) +
                                        user_click() + "return 0;"),
      "0");
  ASSERT_TRUE(program.wait_for_handed_out(1));
  // A second listener would hand out the same address again within this time.
  run_for(std::chrono::milliseconds(600));
  // One capture listener: one call, one URL handed out.
  EXPECT_THAT(program.handed_out(), ElementsAre("https://other.test/once"));
}

// Loads the same reporting document in a srcdoc frame and in a data: frame. Each posts its
// findings to the top document, since the data: frame's origin keeps the parent from looking
// inside.
TEST(PageScriptFrames, AFrameGetsNoneOfIt) {
  ProgramWindow program;
  // What a frame reports of itself, and then a click on an outside link inside it.
  const std::string report =
      "<a id=out href=https://frame-link.test/x>out</a><script>"
      "const a = document.getElementById('out'); let ran = false;"
      "a.addEventListener('click', e => { ran = true; e.preventDefault(); });"
      "a.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));"
      "parent.postMessage(JSON.stringify([typeof window.__vornikDesktop,"
      " typeof window.__SHELL_INTERNALS__,"
      " HTMLAnchorElement.prototype.click.toString().includes('native'),"
      " window.open.toString().includes('native'), ran]), '*');"
      "</script>";
  // Only quotes and '#' are escaped, which is enough because the report contains no percent sign.
  // Each branch builds a std::string so that the conditional has a single type.
  std::string data_frame;
  for (char c : report) {
    data_frame += c == '"' ? std::string("%22") : c == '#' ? std::string("%23") : std::string(1, c);
  }
  // A srcdoc attribute is read as HTML, not as an address, so a quote becomes a character
  // reference here and not a percent escape.
  std::string srcdoc;
  for (char c : report) {
    srcdoc += c == '"' ? std::string("&quot;") : std::string(1, c);
  }
  // The listener for messages stands before both frames in the markup, so neither report can
  // arrive unheard.
  std::string html = page(
      "<script>window.reports = [];"
      "addEventListener('message', e => reports.push(e.data));</script>"
      "<iframe srcdoc=\"" +
      srcdoc + "\"></iframe><iframe src=\"data:text/html," + data_frame + "\"></iframe>");
  ASSERT_TRUE(program.load_html(html, program.primary_url()));
  // Polls up to 100 times at 50 ms, about five seconds in all, and sorts because either frame may
  // report first.
  auto reports = evaluate_json(program.view(), R"(
      for (let i = 0; i < 100 && reports.length < 2; i++) await new Promise(r => setTimeout(r, 50));
      return reports.sort();)");
  // Each report is JSON text inside a JSON string, hence the escaped quotes. The values mean: no
  // marker, no bridge object, click and window.open still built in, and the frame's own handler
  // saw the click.
  const std::string untouched = R"(\"undefined\",\"undefined\",true,true,true)";
  EXPECT_EQ(reports, "[\"[" + untouched + "]\",\"[" + untouched + "]\"]");
  // The top document keeps its own hooks.
  EXPECT_EQ(evaluate_json(program.view(), "return window.__vornikDesktop;"), "true");
  run_for(std::chrono::milliseconds(300));
  EXPECT_THAT(program.handed_out(), IsEmpty());
}

}  // namespace
}  // namespace vornik
