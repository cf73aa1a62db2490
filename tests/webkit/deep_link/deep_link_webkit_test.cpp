// Return links handled by the real handler, their scripts run in a real WebKitWebView.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/app_context.hpp"
#include "deep_link/deep_link.hpp"
#include "shell/shell.hpp"
#include "support/webkit_helpers.hpp"

namespace {

using vornik::AppConfiguration;
using vornik::AppContext;
using vornik::Ok;
using vornik::Status;
namespace shell = vornik::shell;
namespace vt = vornik::testing;

// What became of the scripts started in the view.
struct Evaluations {
  // Goes up before a script is handed over, while `finished` goes up in its callback, on success
  // and on error alike. Equal counts mean that nothing is pending.
  int started = 0;
  int finished = 0;
  std::vector<std::string> errors;
};

// The main window as the handler sees it: a real web view; the window steps do nothing here.
class ViewWindow : public shell::WebWindow {
 public:
  // The view is borrowed and must outlive this object's use of it; the counters are shared with
  // the fixture and with every pending callback.
  ViewWindow(WebKitWebView* view, std::shared_ptr<Evaluations> evaluations)
      : view_(view), evaluations_(std::move(evaluations)) {}
  const std::string& label() const override { return label_; }
  void restore() override {}
  void show() override {}
  void focus() override {}
  void evaluate_script(std::string script) override {
    ++evaluations_->started;
    // The callback may run after this window object is gone, so it gets a shared pointer of its
    // own on the heap, which keeps the counters alive.
    auto* holder = new std::shared_ptr<Evaluations>(evaluations_);
    webkit_web_view_evaluate_javascript(
        view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          // Takes the holder back, so it is freed on every way out of the callback.
          std::unique_ptr<std::shared_ptr<Evaluations>> state(
              static_cast<std::shared_ptr<Evaluations>*>(data));
          GError* error = nullptr;
          JSCValue* value =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
          // The finish call gives either a value or an error, so a null value means `error` is set
          // and has to be freed here.
          if (value != nullptr) {
            g_object_unref(value);
          } else {
            (*state)->errors.emplace_back(error->message);
            g_error_free(error);
          }
          ++(*state)->finished;
        },
        holder);
  }

 private:
  std::string label_ = "main";
  WebKitWebView* view_;
  std::shared_ptr<Evaluations> evaluations_;
};

// Only the context and the one window are real. The other services do nothing or report failure,
// so what a test sees can only have come through the scripts run in the view.
class ViewServices : public shell::Services {
 public:
  ViewServices(const AppContext& context, ViewWindow& window)
      : context_(context), window_(window) {}
  const AppContext& context() const override { return context_; }
  void open_url(const std::string&) override {}
  void reveal_file(const std::string&) override {}
  std::optional<std::string> home_dir() override { return std::nullopt; }
  Status<std::string> create_window(shell::WindowSettings) override {
    return vornik::fail(std::string("not here"));
  }
  // Knows just the label "main"; any other gets a null pointer.
  shell::WebWindow* window(std::string_view label) override {
    return label == window_.label() ? &window_ : nullptr;
  }
  shell::UrlSchemeService* url_scheme_service() override { return nullptr; }

 private:
  const AppContext& context_;
  ViewWindow& window_;
};

// The page keeps what reaches it; a marker shows whether it was reloaded.
constexpr char kPageStart[] =
    "<!doctype html><meta charset=utf-8><title>service</title><script>"
    "window.loadMarker=String(Math.random());window.received=[];</script>";
// Records the `typeof` of each argument beside its value, so that a flag sent as the string "true"
// can be told from a real boolean. `arguments` is not an array, so `map` is borrowed.
constexpr char kDevice[] =
    "<script>window.VornikDevice={gcalReturned:function(){"
    "received.push(Array.prototype.map.call(arguments,function(a){"
    "return {type:typeof a,value:a};}));}};</script>";
// The object exists but lacks the method, which is a different case from a page without the
// object.
constexpr char kDeviceWithoutMethod[] = "<script>window.VornikDevice={};</script>";

enum class Page { WithDevice, WithoutDevice, DeviceWithoutMethod };

// Each test loads a page, passes links to the real handler through `open()` and then reads back
// with `state()` what reached the page. `load()` must come first, as it also records the marker
// that `expect_not_reloaded()` compares with.
class DeepLinkInPage : public ::testing::Test {
 protected:
  DeepLinkInPage() : context_{AppConfiguration::compiled_in(), {}, nullptr} {}

  void SetUp() override {
    window_ = gtk_window_new();
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    // The window takes over the new view, so destroying the window in `TearDown` releases it too;
    // `view_` is only a borrowed pointer.
    gtk_window_set_child(GTK_WINDOW(window_), GTK_WIDGET(view_));
    gtk_window_present(GTK_WINDOW(window_));
    main_ = std::make_unique<ViewWindow>(view_, evaluations_);
    services_ = std::make_unique<ViewServices>(context_, *main_);
  }
  void TearDown() override { gtk_window_destroy(GTK_WINDOW(window_)); }

  const AppConfiguration& config() const { return context_.config; }

  // The page comes from memory, but the base address becomes its `location`, so a test can pose as
  // any host without a network.
  void load(Page page, const std::string& base_url) {
    std::string html = kPageStart;
    if (page == Page::WithDevice) {
      html += kDevice;
    } else if (page == Page::DeviceWithoutMethod) {
      html += kDeviceWithoutMethod;
    }
    html += "<p>page</p>";
    webkit_web_view_load_html(view_, html.c_str(), base_url.c_str());
    ASSERT_TRUE(vt::wait_for_load(view_));
    marker_ = state().at("marker").get<std::string>();
  }

  // Hands the request to the handler and waits until every script it started has run.
  void open(const std::vector<std::string>& urls) {
    vornik::handle_deep_link_urls(urls, shell::AppHandle(*services_));
    // Works as well for links that start no script: the counts are equal at once. This relies on
    // the handler starting its scripts before it returns.
    ASSERT_TRUE(vt::run_until([&] { return evaluations_->finished == evaluations_->started; }));
    EXPECT_EQ(evaluations_->errors, std::vector<std::string>{});
  }

  nlohmann::json state() {
    auto json = vt::evaluate_json(view_,
                                  "return {received: window.received, hash: location.hash, "
                                  "href: location.href, marker: window.loadMarker, "
                                  "pwned: typeof window.pwned};");
    EXPECT_TRUE(json.has_value());
    // A failed evaluation parses as JSON null, on which the callers' `at()` throws, so it cannot
    // pass for an empty page.
    return nlohmann::json::parse(json.value_or("null"));
  }

  // The calls of gcalReturned, each as [ok, message], after checking the argument types.
  std::vector<std::pair<bool, std::string>> calls(const nlohmann::json& page) {
    std::vector<std::pair<bool, std::string>> out;
    for (const auto& call : page.at("received")) {
      EXPECT_EQ(call.size(), 2u);
      EXPECT_EQ(call.at(0).at("type"), "boolean");
      EXPECT_EQ(call.at(1).at("type"), "string");
      out.emplace_back(call.at(0).at("value").get<bool>(),
                       call.at(1).at("value").get<std::string>());
    }
    return out;
  }

  // The marker is a random number made on each load, so the same value means the same document.
  // `pwned` is read as a `typeof` string, and stays "undefined" unless text from a message ran as
  // code.
  void expect_not_reloaded(const nlohmann::json& page) {
    EXPECT_EQ(page.at("marker"), marker_);
    EXPECT_EQ(page.at("pwned"), "undefined");
  }

  // Declared before `services_`, which keeps a reference to it: members are destroyed in reverse
  // order, so the context goes last.
  AppContext context_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::shared_ptr<Evaluations> evaluations_ = std::make_shared<Evaluations>();
  std::unique_ptr<ViewWindow> main_;
  std::unique_ptr<ViewServices> services_;
  std::string marker_;
};

using Calls = std::vector<std::pair<bool, std::string>>;

// The "+" in the query arrives as a space, and "1" as true. The empty hash shows that a page with
// the method does not get the fragment as well.
TEST_F(DeepLinkInPage, ServicePageHandlerReceivesFlagAndMessage) {
  load(Page::WithDevice, config().start_url());
  open({"vornikapp://gcal?ok=1&msg=Calendar+connected"});
  const auto page = state();
  EXPECT_EQ(calls(page), (Calls{{true, "Calendar connected"}}));
  EXPECT_EQ(page.at("hash"), "");
  expect_not_reloaded(page);
}

// A missing `ok` counts as false and a missing `msg` as the empty string; the call is still made.
TEST_F(DeepLinkInPage, ServicePageHandlerReceivesFalseAndEmptyWithoutQuery) {
  load(Page::WithDevice, config().start_url());
  open({"vornikapp://gcal"});
  EXPECT_EQ(calls(state()), (Calls{{false, ""}}));
}

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) {
    out += piece;
  }
  return out;
}

struct TrickyMessage {
  const char* name;
  std::string encoded;   // as the link carries it
  std::string expected;  // as the page must receive it
};

// The control characters begin with a zero byte, so their string is built with its length of 9.
// Some literals are split because a hex escape would swallow a following "b" or "c". In the
// invalid UTF-8 each of the four bytes becomes one replacement character. The limit of 300 counts
// scalar values: of 301 emoji of four bytes each, 300 remain, which is 1200 bytes.
std::vector<TrickyMessage> tricky_messages() {
  return {
      {"quotes", "%22double%22+%27single%27+%60back%60", "\"double\" 'single' `back`"},
      {"backslashes", "%5C%5C%5Cn%5C", "\\\\\\n\\"},
      {"line breaks", "a%0Ab%0D%0Ac%0Dd", "a\nb\r\nc\rd"},
      {"line and paragraph separators", "a%E2%80%A8b%E2%80%A9c",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c"},
      {"control characters", "%00%01%08%09%0B%0C%1B%1F%7F",
       std::string("\0\x01\b\t\v\f\x1B\x1F\x7F", 9)},
      {"script end tag", "%3C%2Fscript%3E%3Cscript%3Ewindow.pwned%3D1%3C%2Fscript%3E",
       "</script><script>window.pwned=1</script>"},
      {"breaking out of the literal", "%22)%3Bwindow.pwned%3D1%3B(%22", "\");window.pwned=1;(\""},
      {"breaking out with a backslash", "%5C%22)%3Bwindow.pwned%3D1%3B//",
       "\\\");window.pwned=1;//"},
      {"html comment and cdata", "%3C!--%20--%3E%20%5D%5D%3E", "<!-- --> ]]>"},
      {"non-ASCII and emoji", "%C3%A4%C3%B6%F0%9F%98%80%E4%B8%AD",
       "\xC3\xA4\xC3\xB6\xF0\x9F\x98\x80\xE4\xB8\xAD"},
      {"byte order mark and noncharacter", "%EF%BB%BFx%EF%BF%BF", "\xEF\xBB\xBFx\xEF\xBF\xBF"},
      {"invalid utf-8", "%ED%A0%80%FF", repeat("\xEF\xBF\xBD", 4)},
      {"cut at 300 scalar values", repeat("%F0%9F%98%80", 301), repeat("\xF0\x9F\x98\x80", 300)},
  };
}

TEST_F(DeepLinkInPage, TrickyMessagesArriveIntactAsPlainStrings) {
  load(Page::WithDevice, config().start_url());
  Calls expected;
  std::vector<std::string> request;
  // All messages go out in one request, so the test also fixes that calls arrive in the order of
  // the links.
  for (const auto& m : tricky_messages()) {
    request.push_back("vornikapp://gcal?ok=1&msg=" + m.encoded);
    expected.emplace_back(true, m.expected);
  }
  open(request);
  const auto page = state();
  const auto received = calls(page);
  // Stops here on a different count, because the loop indexes both lists.
  ASSERT_EQ(received.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The list is rebuilt for each round, but the name points to a string literal and so outlives
    // it.
    SCOPED_TRACE(tricky_messages()[i].name);
    EXPECT_EQ(received[i], expected[i]);
  }
  expect_not_reloaded(page);
}

TEST_F(DeepLinkInPage, ServicePageWithoutHandlerGetsTheFragment) {
  load(Page::WithoutDevice, config().start_url());
  open({"vornikapp://gcal?ok=1&msg=Calendar+connected"});
  const auto page = state();
  // The message is encoded afresh for the fragment: the "+" of the link comes out as "%20".
  EXPECT_EQ(page.at("hash"), "#gcal=connected&msg=Calendar%20connected");
  EXPECT_EQ(page.at("href"), config().start_url() + "#gcal=connected&msg=Calendar%20connected");
  expect_not_reloaded(page);
}

// `msg=` stays in the fragment even when it is empty, so a page can rely on both parts.
TEST_F(DeepLinkInPage, FragmentOfAnErrorWithoutMessage) {
  load(Page::WithoutDevice, config().start_url());
  open({"vornikapp://gcal"});
  EXPECT_EQ(state().at("hash"), "#gcal=error&msg=");
}

TEST_F(DeepLinkInPage, DeviceWithoutMethodFallsBackToTheFragment) {
  load(Page::DeviceWithoutMethod, config().start_url());
  open({"vornikapp://gcal?ok=0&msg=x"});
  EXPECT_EQ(state().at("hash"), "#gcal=error&msg=x");
}

// The path and the query of the open page are kept; only the fragment is added.
TEST_F(DeepLinkInPage, AlternateHostGetsTheFragmentToo) {
  load(Page::WithoutDevice, "https://" + config().alternate_service_host() + "/settings?tab=2");
  open({"vornikapp://gcal?ok=1&msg=Calendar+connected"});
  EXPECT_EQ(state().at("href"), "https://" + config().alternate_service_host() +
                                    "/settings?tab=2#gcal=connected&msg=Calendar%20connected");
}

TEST_F(DeepLinkInPage, TrickyMessagesInTheFragmentDecodeBackExactly) {
  // A failed ASSERT leaves just this lambda, so the remaining messages are still checked.
  const auto check = [&](const auto& m) {
    // Loaded anew for each message, because the fragment holds only one result and the marker has
    // to belong to this page.
    load(Page::WithoutDevice, config().start_url());
    open({"vornikapp://gcal?msg=" + m.encoded});
    // These links have no `ok`, so the prefix to cut off is the one for an error.
    auto decoded = vt::evaluate_json(
        view_, "return decodeURIComponent(location.hash.slice('#gcal=error&msg='.length));");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(nlohmann::json::parse(*decoded).get<std::string>(), m.expected);
    expect_not_reloaded(state());
  };
  for (const auto& m : tricky_messages()) {
    SCOPED_TRACE(m.name);
    check(m);
  }
}

// The pages have no `VornikDevice`, so a script that took the host for its own would show in the
// hash. The bases end in a slash because the engine reports `location.href` that way, and the
// comparison is exact.
TEST_F(DeepLinkInPage, PageOfAnotherHostGetsNothing) {
  const std::string others[] = {
      "https://other.example/",
      "https://" + config().primary_service_host() + ":8443/",  // location.host has the port
      "https://sub." + config().primary_service_host() + "/",
  };
  for (const auto& base : others) {
    SCOPED_TRACE(base);
    load(Page::WithoutDevice, base);
    open({"vornikapp://gcal?ok=1&msg=Calendar+connected"});
    const auto page = state();
    EXPECT_EQ(page.at("hash"), "");
    EXPECT_EQ(page.at("href"), base);
    expect_not_reloaded(page);
  }
}

TEST_F(DeepLinkInPage, OnlyReturnLinksReachThePage) {
  load(Page::WithDevice, config().start_url());
  // The first three fail on the upper-case host, the missing host and the wrong scheme. The last
  // one passes: the scheme may be in any case, and the path and the fragment do not matter.
  open({"vornikapp://GCAL?ok=1&msg=upper", "vornikapp:gcal?ok=1&msg=nohost",
        "https://gcal/?ok=1&msg=https", "VORNIKAPP://gcal/any/path?ok=1&msg=handled#x"});
  EXPECT_EQ(calls(state()), (Calls{{true, "handled"}}));
  // One link that cannot be parsed drops the whole request, the good link before it included, so
  // the list still holds the single earlier call.
  open({"vornikapp://gcal?ok=1&msg=dropped", "http://["});
  EXPECT_EQ(calls(state()), (Calls{{true, "handled"}}));
}

TEST_F(DeepLinkInPage, LargeRequestsReachThePageBounded) {
  load(Page::WithDevice, config().start_url());
  std::vector<std::string> request;
  Calls expected;
  // The flag alternates and the message is the index, so a lost, doubled or reordered call changes
  // the list.
  for (int i = 0; i < 2000; ++i) {
    request.push_back("vornikapp://gcal?ok=" + std::to_string(i % 2) + "&msg=" + std::to_string(i));
    expected.emplace_back(i % 2 == 1, std::to_string(i));
  }
  // 3 << 20 is 3,145,728 repeats of a six-character escape, a link of about 18 MiB; the page must
  // get just the first 300 characters, 600 bytes.
  request.push_back("vornikapp://gcal?ok=1&msg=" + repeat("%C3%A4", 3 << 20));
  expected.emplace_back(true, repeat("\xC3\xA4", 300));
  open(request);
  EXPECT_EQ(calls(state()), expected);
}

}  // namespace
