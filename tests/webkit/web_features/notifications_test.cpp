// The page's notifications and badge in the program's window, against a notification server of
// the test's own on the test's private session bus: who is asked, what reaches the desktop, the
// kept answer, the click, the menu's check item and the launcher count.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "notification_server.hpp"
#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "window_driving.hpp"

namespace vornik {
namespace {

using testing::button_labels;
using testing::is_question;
using testing::NotificationServer;
using testing::press_button;
using testing::ProgramWindow;
using testing::question_text;

const AppConfiguration& config() {
  static const AppConfiguration record = AppConfiguration::compiled_in();
  return record;
}

// Where the README says the answer is kept.
std::string answers_path() {
  return std::string(g_get_user_data_dir()) + "/" + config().identifier() + "/notification-answers";
}

// A file that does not exist reads as an empty string, so comparing with "" checks that no answer
// was written.
std::string answers_file() {
  std::ifstream in(answers_path());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What an earlier run left, before this one starts.
void leave_answers_file(const std::string& text) {
  // The program has not run yet, so its data folder may not exist. Call this before making the
  // ProgramWindow, or the program may start without seeing the file.
  std::string folder = answers_path().substr(0, answers_path().rfind('/'));
  g_mkdir_with_parents(folder.c_str(), 0700);
  // The temporary stream closes at the end of this statement, so the text is on disk when the
  // function returns.
  std::ofstream(answers_path()) << text;
}

// The whole file for one answer: a header line, then the host and the word. It serves both to seed
// a run and to compare what a run wrote, so a change of format has to be made here once.
std::string kept(const char* word) {
  return "vornik-notification-answers 1\n" + config().primary_service_host() + " " + word + "\n";
}

// Page results come back as JSON, where a string keeps its quotes. Nothing is escaped, so pass
// plain words only.
std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Starts the page's permission request; its answer lands in window.got.
void request_permission(ProgramWindow& program) {
  // The script returns 0 and not the promise, since the promise may stay open until the test
  // presses a button in the question. Clearing window.got first keeps an older answer from passing
  // for the new one.
  testing::evaluate_json(program.view(),
                         "window.got = null; Notification.requestPermission().then("
                         "r => { window.got = r; }); return 0;");
}

std::string permission_state(ProgramWindow& program) {
  // Joins the answers of the two web interfaces, as in "granted granted", because they use
  // different words for the same state: "default" in one is "prompt" in the other.
  return testing::evaluate_json(program.view(),
                                "return Notification.permission + ' ' + (await "
                                "navigator.permissions.query({name: 'notifications'})).state;")
      .value_or("no answer");
}

// Shows a notification from the page, kept in window.shown[key] with its events counted.
void show(ProgramWindow& program, const std::string& key, const std::string& title,
          const std::string& options) {
  // The title is quoted for JavaScript, but the options are pasted in as an expression and the key
  // goes between single quotes as it is, so the key must hold no quote or backslash. Each event is
  // logged as key and name, such as "a error".
  testing::evaluate_json(program.view(),
                         "window.shown = window.shown || {}; window.events = window.events || [];"
                         "const n = new Notification(" +
                             testing::json_quoted(title) + ", " + options +
                             "); for (const e of ['show', 'click', 'close', 'error'])"
                             " n.addEventListener(e, () => events.push('" +
                             key + " ' + e)); shown['" + key + "'] = n; return 0;");
}

// The program learns the server's id for a notification from the server's answer; what it
// does with that notification before then the server never hears of.
void server_answer_arrives() {
  testing::run_for(std::chrono::milliseconds(300));
}

std::string events(ProgramWindow& program) {
  // The result is JSON text: one logged error gives "a error" with its quotes, several are joined
  // by commas, and a failed evaluation gives an empty string.
  return testing::evaluate_json(program.view(), "return (window.events || []).join(',');")
      .value_or("");
}

enum class Answer { Allow, DontAllow };

// One button and its two traces: the word the page's promise resolves with and the word written to
// the file. They differ for a yes, "granted" against "allowed", and agree for a no.
struct AnswerCase {
  const char* name;
  Answer answer;
  const char* page_gets;
  const char* kept_word;
};

// GoogleTest finds this by the argument's type and prints the row's name in failures instead of
// the bytes of the struct.
void PrintTo(const AnswerCase& row, std::ostream* out) {
  *out << row.name;
}

class NotificationQuestion : public ::testing::TestWithParam<AnswerCase> {};

// Follows one answer from the question through the button, the page and the file, then loads a
// second page to see that it is reused and that it really governs what reaches the server.
TEST_P(NotificationQuestion, ServicePageIsAskedOnceAndTheAnswerIsKept) {
  const AnswerCase& row = GetParam();
  // The server comes first so that the service's name is taken before the program starts, and, as
  // locals go in reverse order, it also outlives the program.
  NotificationServer server;
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<p>inbox</p>", program.primary_url("/inbox")));
  request_permission(program);
  GtkWindow* dialog = testing::wait_for_toplevel(program, is_question);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(question_text(dialog),
            config().primary_service_host() + " wants to show notifications");
  EXPECT_EQ(gtk_window_get_transient_for(dialog), testing::main_window(program));
  EXPECT_TRUE(gtk_window_get_modal(dialog));
  EXPECT_THAT(button_labels(dialog), ::testing::ElementsAre("Don't Allow", "Allow"));
  ASSERT_TRUE(press_button(dialog, row.answer == Answer::Allow ? "Allow" : "Don't Allow"));
  EXPECT_EQ(testing::page_got(program), quoted(row.page_gets));
  EXPECT_EQ(answers_file(), kept(row.kept_word));

  // Asked once: a later page of the same host gets the answer without a question.
  ASSERT_TRUE(program.load_html("<p>later</p>", program.primary_url("/later")));
  // The new page has a new window object, so an answer found in window.got can only come from this
  // second request.
  request_permission(program);
  EXPECT_EQ(testing::page_got(program), quoted(row.page_gets));
  EXPECT_TRUE(testing::other_toplevels(program, is_question).empty());

  show(program, "a", "Session at 5", "{body: 'With Ana'}");
  if (row.answer == Answer::Allow) {
    ASSERT_TRUE(testing::run_until([&] { return !server.notified().empty(); }));
    EXPECT_EQ(server.notified()[0].summary, "Session at 5");
    EXPECT_EQ(server.notified()[0].body, "With Ana");
  } else {
    // Something that must not happen cannot be waited for, so the test gives it half a second and
    // then looks. The page's error event shows that the attempt was made and turned down.
    testing::run_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(server.notified().empty());
    EXPECT_EQ(events(program), quoted("a error"));
  }
}

// The last argument names each test after its row, so these end in "/allowed" and "/refused".
INSTANTIATE_TEST_SUITE_P(
    Answers, NotificationQuestion,
    ::testing::Values(AnswerCase{"allowed", Answer::Allow, "granted", "allowed"},
                      AnswerCase{"refused", Answer::DontAllow, "denied", "denied"}),
    [](const auto& row) { return std::string(row.param.name); });

struct RefusedCase {
  const char* name;
  const char* page;  // "primary:" or a whole URL
  const char* html;
};

void PrintTo(const RefusedCase& row, std::ostream* out) {
  *out << row.name;
}

class NotificationRefused : public ::testing::TestWithParam<RefusedCase> {};

// Asks as soon as the page loads, so the test only has to load it and read window.got.
const char* const kAskHere =
    "<script>window.got = null; Notification.requestPermission().then(r => { got = r; });"
    "</script>";
// A sandbox without allow-same-origin gives the frame an origin of its own, so it cannot write the
// parent's window.got and posts the answer instead. The listener is set up before the frame
// exists, so the message cannot be missed.
const char* const kAskInFrame =
    "<script>window.got = null; addEventListener('message', e => { got = e.data; });</script>"
    "<iframe sandbox='allow-scripts' srcdoc=\"<script>Notification.requestPermission().then("
    "r => parent.postMessage(r, '*'));</script>\"></iframe>";

// Each row's page asks by itself while loading and must be denied with no dialog and no trace in
// the answers file.
TEST_P(NotificationRefused, WithoutAQuestion) {
  const RefusedCase& row = GetParam();
  NotificationServer server;
  ProgramWindow program;
  std::string page = row.page;
  // Tests for the prefix at position 0 and drops its eight characters: "primary:/inbox" becomes
  // the service's URL for "/inbox", while a whole URL passes unchanged.
  if (page.rfind("primary:", 0) == 0) {
    page = program.primary_url(page.substr(8));
  }
  ASSERT_TRUE(program.load_html(row.html, page));
  // Once the page holds its answer the request is settled, so a question missing afterwards is not
  // merely late.
  EXPECT_EQ(testing::page_got(program), "\"denied\"");
  EXPECT_TRUE(testing::other_toplevels(program, is_question).empty());
  // A refusal the user did not make must not be kept, or it would look like the user's own answer
  // in the next run.
  EXPECT_EQ(answers_file(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, NotificationRefused,
    // A plain http page of the service never shows in the window (it comes over https), so
    // the page that is not the service's own is one on another port.
    ::testing::Values(RefusedCase{"other_port", "https://app.vornik.io:8443/", kAskHere},
                      RefusedCase{"frame_of_another_origin", "primary:/inbox", kAskInFrame}),
    [](const auto& row) { return std::string(row.param.name); });

// The file is a std::string because some rows build it with kept(); page_sees holds both words of
// permission_state().
struct KeptCase {
  const char* name;
  std::string file;
  const char* page_sees;
  const char* request_gets;  // nothing: a question
};

void PrintTo(const KeptCase& row, std::ostream* out) {
  *out << row.name;
}

class KeptAnswer : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptAnswer, IsWhatTheNextRunTellsThePage) {
  const KeptCase& row = GetParam();
  // Stands for the previous run, so it has to be written before the program starts below.
  leave_answers_file(row.file);
  NotificationServer server;
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<p>inbox</p>", program.primary_url("/inbox")));
  EXPECT_EQ(permission_state(program), quoted(row.page_sees));
  request_permission(program);
  // A row without an expected answer means the file counted for nothing, and the user is asked as
  // on a first run. The question is left unanswered, since its appearing is the whole check.
  if (row.request_gets == nullptr) {
    EXPECT_NE(testing::wait_for_toplevel(program, is_question), nullptr);
  } else {
    EXPECT_EQ(testing::page_got(program), quoted(row.request_gets));
    EXPECT_TRUE(testing::other_toplevels(program, is_question).empty());
  }
}

// The damaged row has the right header but no usable answer after it, and the other format lacks
// the header. Both must lead to a question, neither to a guessed yes or no.
INSTANTIATE_TEST_SUITE_P(
    Files, KeptAnswer,
    // The engine shows a refusal to the page as "not asked yet", so that a page cannot tell
    // a user who said no; asking again gets the refusal without a question.
    ::testing::Values(KeptCase{"allowed", kept("allowed"), "granted granted", "granted"},
                      KeptCase{"refused", kept("denied"), "default prompt", "denied"},
                      KeptCase{"damaged", "vornik-notification-answers 1\n\x01\x02garbage",
                               "default prompt", nullptr},
                      KeptCase{"another_format", "{\"app.vornik.io\": true}\n", "default prompt",
                               nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

// Follows one id through a notification, its replacement and its closing. The kept "allowed" lets
// the page show notifications without a question first.
TEST(ShownNotifications, ReachTheDesktopAsPlainTextAndTheSameTagReplaces) {
  leave_answers_file(kept("allowed"));
  NotificationServer server;
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<p>inbox</p>", program.primary_url("/inbox")));
  show(program, "first", "Session <b>at</b> 5", "{body: 'With <i>Ana</i> & co', tag: 'session'}");
  ASSERT_TRUE(testing::run_until([&] { return server.notified().size() == 1; }));
  // A copy, because the second Notify may make the server's vector move its elements, and a
  // reference would then dangle.
  testing::NotifyCall first = server.notified()[0];
  // The summary is never markup; this server reads the body as markup, so the text is escaped.
  EXPECT_EQ(first.summary, "Session <b>at</b> 5");
  EXPECT_EQ(first.body, "With &lt;i&gt;Ana&lt;/i&gt; &amp; co");
  EXPECT_EQ(first.image_path, config().identifier());
  EXPECT_EQ(first.desktop_entry, config().identifier());
  EXPECT_EQ(first.replaces_id, 0u);
  // Without this wait the program might not know the first id yet and could not name it as the one
  // to replace.
  server_answer_arrives();

  show(program, "second", "Session at 6", "{body: 'Moved', tag: 'session'}");
  ASSERT_TRUE(testing::run_until([&] { return server.notified().size() == 2; }));
  EXPECT_EQ(server.notified()[1].summary, "Session at 6");
  // The server gives a replacement the id it replaces: the first gets 1, the second arrives with
  // replaces_id 1 and keeps 1. That is why closing the second one below is recorded under
  // first.id.
  EXPECT_EQ(server.notified()[1].replaces_id, first.id);
  server_answer_arrives();

  // The page's close() takes it off the desktop.
  testing::evaluate_json(program.view(), "shown.second.close(); return 0;");
  ASSERT_TRUE(testing::run_until([&] { return !server.closed().empty(); }));
  EXPECT_THAT(server.closed(), ::testing::ElementsAre(first.id));
}

// Hides the window, shows that an arriving notification leaves it hidden, and then that a click
// both brings it back and reaches the page's notification object.
TEST(ShownNotifications, AClickBringsTheWindowForwardAndTellsThePage) {
  leave_answers_file(kept("allowed"));
  NotificationServer server;
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<p>inbox</p>", program.primary_url("/inbox")));
  GtkWindow* window = testing::main_window(program);
  // As if the user had put it away.
  gtk_widget_set_visible(GTK_WIDGET(window), FALSE);
  show(program, "n", "New message", "{body: 'From Ana'}");
  ASSERT_TRUE(testing::run_until([&] { return server.notified().size() == 1; }));
  // The server's click() invokes the action named "default", so the program has to have offered
  // it.
  EXPECT_THAT(server.notified()[0].actions, ::testing::Contains("default"));
  // Arriving brings nothing forward.
  testing::run_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(window)));

  server.click(server.notified()[0].id, "token-from-the-desktop");
  // The click travels over the bus and through the program to the page, so the page's log is asked
  // again until the entry turns up. It is searched for because a show event may stand before it.
  ASSERT_TRUE(
      testing::run_until([&] { return events(program).find("n click") != std::string::npos; }));
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window)));
}

bool menu_has(GMenuModel* menu, const std::string& label) {
  for (const std::string& item : testing::menu_labels(menu)) {
    if (item == label) {
      return true;
    }
  }
  return false;
}

// Turns notifications off and on again through the action behind the menu item, checking after
// each change the action's state, the kept file and what reaches the server.
TEST(NotificationMenuItem, ShowsTheAnswerAndTurnsNotificationsOffAndOn) {
  leave_answers_file(kept("allowed"));
  NotificationServer server;
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<p>inbox</p>", program.primary_url("/inbox")));
  GtkApplication* application = gtk_window_get_application(testing::main_window(program));
  // The menu bar is borrowed from the application, while the submenu link below comes as a new
  // reference, so only the submenu is released.
  GMenuModel* bar = gtk_application_get_menubar(application);
  ASSERT_NE(bar, nullptr);
  GMenuModel* first = g_menu_model_get_item_link(bar, 0, G_MENU_LINK_SUBMENU);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(menu_has(first, "Allow Notifications"));
  g_object_unref(first);
  // Reads the action afresh at each call. An action that is missing or has no state counts as off,
  // so the first check for true also proves that it exists.
  auto state = [&] {
    GVariant* value =
        g_action_group_get_action_state(G_ACTION_GROUP(application), "allow-notifications");
    bool on = value != nullptr && g_variant_get_boolean(value);
    if (value != nullptr) {
      g_variant_unref(value);
    }
    return on;
  };
  EXPECT_TRUE(state());

  show(program, "a", "Reminder", "{}");
  ASSERT_TRUE(testing::run_until([&] { return server.notified().size() == 1; }));
  // The program can only ask the server to close a notification whose id it has learned, so this
  // has to come before the switch is turned off.
  server_answer_arrives();
  g_action_group_change_action_state(G_ACTION_GROUP(application), "allow-notifications",
                                     g_variant_new_boolean(FALSE));
  // What was showing goes away with it.
  ASSERT_TRUE(testing::run_until([&] { return !server.closed().empty(); }));
  EXPECT_EQ(server.closed()[0], server.notified()[0].id);
  EXPECT_FALSE(state());
  EXPECT_EQ(answers_file(), kept("denied"));
  show(program, "b", "Not now", "{}");
  testing::run_for(std::chrono::milliseconds(500));
  // Still 1: the first notification is the only one the server has heard of, and "b" was stopped
  // on the way.
  EXPECT_EQ(server.notified().size(), 1u);

  g_action_group_change_action_state(G_ACTION_GROUP(application), "allow-notifications",
                                     g_variant_new_boolean(TRUE));
  EXPECT_TRUE(state());
  EXPECT_EQ(answers_file(), kept("allowed"));
  // Loads the page anew, so the check covers a page that opens after notifications were turned
  // back on.
  ASSERT_TRUE(program.load_html("<p>inbox</p>", program.primary_url("/inbox")));
  show(program, "c", "Back on", "{}");
  // The blocked "b" was never recorded, so "Back on" is the second entry, at index 1.
  ASSERT_TRUE(testing::run_until([&] { return server.notified().size() == 2; }));
  EXPECT_EQ(server.notified()[1].summary, "Back on");
}

// A count of -1 means that no launcher signal may arrive at all, and the visible field is then not
// looked at.
struct BadgeCase {
  const char* name;
  const char* page;  // "primary:" or a whole URL
  const char* html;  // puts the outcome in window.got
  const char* page_gets;
  std::int64_t count;  // -1: no signal at all
  bool visible;
};

void PrintTo(const BadgeCase& row, std::ostream* out) {
  *out << row.name;
}

class LauncherBadge : public ::testing::TestWithParam<BadgeCase> {};

// Each row's page sets or clears the badge while loading. The test first compares what the promise
// gave the page, then what, if anything, went out to the launcher.
TEST_P(LauncherBadge, CountReachesTheLauncherOnlyFromServicePages) {
  const BadgeCase& row = GetParam();
  NotificationServer server;
  ProgramWindow program;
  std::string page = row.page;
  if (page.rfind("primary:", 0) == 0) {
    page = program.primary_url(page.substr(8));
  }
  ASSERT_TRUE(program.load_html(row.html, page));
  EXPECT_EQ(testing::page_got(program), quoted(row.page_gets));
  if (row.count < 0) {
    // The page already has its outcome here, so the short wait is for a signal that might still be
    // on its way.
    testing::run_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(server.launcher_updates().empty());
    return;
  }
  ASSERT_TRUE(testing::run_until([&] { return !server.launcher_updates().empty(); }));
  // Leaves time for a second signal, so that the exact count below catches one badge call being
  // announced twice.
  testing::run_for(std::chrono::milliseconds(200));
  ASSERT_EQ(server.launcher_updates().size(), 1u);
  const testing::LauncherUpdate& update = server.launcher_updates()[0];
  EXPECT_EQ(update.app_uri, "application://" + config().identifier() + ".desktop");
  EXPECT_EQ(update.count, row.count);
  // Without this, a hidden badge would pass even if the program left the key out, since
  // count_visible is false by default.
  EXPECT_TRUE(update.visibility_given);
  EXPECT_EQ(update.count_visible, row.visible);
}

// The argument must be a string literal, as it is joined to the script pieces around it. With
// "navigator.setAppBadge(3)" the page runs that call and stores 'resolved', or the error's name,
// such as 'TypeError', if the promise is rejected.
#define OUTCOME(call)                                         \
  "<script>window.got = null; (" call                         \
  ").then(() => { got = 'resolved'; }, e => { got = e.name; " \
  "});</script>"

// Clearing the badge and setting it to 0 look the same to the launcher: count 0, not visible.
// Values that are no valid count fail in the page with a TypeError and send nothing. The frame row
// spells out its script because OUTCOME would make the call from the top page, which is allowed
// to.
INSTANTIATE_TEST_SUITE_P(
    Calls, LauncherBadge,
    ::testing::Values(
        BadgeCase{"set_three", "primary:/inbox", OUTCOME("navigator.setAppBadge(3)"), "resolved", 3,
                  true},
        BadgeCase{"clear", "primary:/inbox", OUTCOME("navigator.clearAppBadge()"), "resolved", 0,
                  false},
        BadgeCase{"zero_hides", "primary:/inbox", OUTCOME("navigator.setAppBadge(0)"), "resolved",
                  0, false},
        BadgeCase{"negative", "primary:/inbox", OUTCOME("navigator.setAppBadge(-1)"), "TypeError",
                  -1, false},
        BadgeCase{"not_a_number", "primary:/inbox", OUTCOME("navigator.setAppBadge('many')"),
                  "TypeError", -1, false},
        BadgeCase{"other_port", "https://app.vornik.io:8443/", OUTCOME("navigator.setAppBadge(3)"),
                  "NotAllowedError", -1, false},
        BadgeCase{"frame_of_another_origin", "primary:/inbox",
                  "<script>window.got = null; addEventListener('message', e => { got = e.data; "
                  "});</script><iframe sandbox='allow-scripts' srcdoc=\"<script>"
                  "navigator.setAppBadge(3).then(() => parent.postMessage('resolved', '*'), "
                  "e => parent.postMessage(e.name, '*'));</script>\"></iframe>",
                  "NotAllowedError", -1, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vornik
