// Keys reach the page before the menu's shortcuts: real key presses through the X server into
// the real program window, with a page that prevents them, one that only listens and one that
// has no listener at all. A shortcut acts only when the page left its key alone, and then once.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gtk/gtk_web_window.hpp"
#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "x11_window.hpp"

extern char** environ;

namespace vornik {
namespace {

using testing::evaluate_json;
using testing::ProgramWindow;
using testing::run_for;
using testing::run_until;

// What the key does when it gets through, seen from outside the page where it can be.
enum class Effect {
  Undo,
  Redo,
  SelectAll,
  Copy,
  Cut,
  Paste,
  Quit,
  Close,
  Minimize,
  FullScreen,
  HandOut,
};

// Who carries the key out when the page leaves it: the engine's own editing in a text field,
// or the menu's action.
enum class Acts { Engine, Menu };

struct KeyCase {
  const char* name;
  const char* keys;  // for xdotool
  const char* seen;  // as the page's listener writes it down
  const char* action;
  Acts acts;
  Effect effect;
  const char* untouched;  // the state when the key did nothing
  const char* done;       // the state when it acted, once
};

// Test names instead of bytes in gtest's output.
void PrintTo(const KeyCase& key, std::ostream* out) {
  *out << key.name;
}

enum class Page { Prevents, Listens, Ignores };

const char* page_name(Page page) {
  switch (page) {
    case Page::Prevents:
      return "PagePrevents";
    case Page::Listens:
      return "PageListensOnly";
    case Page::Ignores:
      return "PageIgnores";
  }
  return "";
}

void PrintTo(Page page, std::ostream* out) {
  *out << page_name(page);
}

// A text area with the focus. A listening page posts each key it sees to the test as it sees
// it: the message is on its way before the key's outcome, so it arrives even when the key
// then closes the window.
std::string page_html(Page page) {
  std::string listener;
  if (page != Page::Ignores) {
    listener = std::string(
                   "document.addEventListener('keydown', e => {"
                   "  if (['Control', 'Shift', 'Alt', 'Meta'].includes(e.key)) return;"
                   "  seen.push((e.ctrlKey ? 'Ctrl+' : '') + (e.shiftKey ? 'Shift+' : '') + e.key);"
                   "  window.webkit.messageHandlers.keysSeen.postMessage(JSON.stringify(seen));") +
               (page == Page::Prevents ? "  e.preventDefault();" : "") + "});";
  }
  return "<!DOCTYPE html><meta charset=utf-8><textarea id=t></textarea><script>"
         "window.seen = [];" +
         listener + "t.focus();</script>";
}

// Two undo steps, "one" and " two": the caret moved in between, so they are not one typing.
constexpr const char* kTwoSteps =
    "document.execCommand('insertText', false, 'one'); t.setSelectionRange(0, 0);"
    "t.setSelectionRange(3, 3); document.execCommand('insertText', false, ' two');";

std::string setup_script(Effect effect) {
  switch (effect) {
    case Effect::Undo:
      return kTwoSteps;
    case Effect::Redo:
      return std::string(kTwoSteps) + "document.execCommand('undo'); document.execCommand('undo');";
    case Effect::SelectAll:
      return "document.execCommand('insertText', false, 'hello'); t.setSelectionRange(0, 0);";
    case Effect::Copy:
    case Effect::Cut:
      return "document.execCommand('insertText', false, 'hello'); t.select();";
    default:
      return "";
  }
}

GdkClipboard* clipboard() {
  return gdk_display_get_clipboard(gdk_display_get_default());
}

std::string clipboard_text() {
  struct Read {
    bool done = false;
    std::string text = "(nothing)";
  } read;
  gdk_clipboard_read_text_async(
      clipboard(), nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* state = static_cast<Read*>(data);
        char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
        if (text != nullptr) {
          state->text = text;
          g_free(text);
        }
        state->done = true;
      },
      &read);
  run_until([&] { return read.done; }, std::chrono::seconds(5));
  return read.text;
}

// A small window manager: full screen and minimising need one.
class WindowManager {
 public:
  WindowManager() {
    char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
    if (posix_spawnp(&pid_, "openbox", nullptr, nullptr, argv, environ) != 0) {
      pid_ = 0;
      return;
    }
    for (int i = 0; i < 100 && std::system("wmctrl -m >/dev/null 2>&1") != 0; ++i) {
      usleep(50 * 1000);
    }
  }
  ~WindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = 0;
};

// The program's window with a window manager, its actions counted as they run and the page's
// reports of the keys it saw collected.
class KeyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_manager.running());
    // Every action of the application, counted as it runs.
    GApplication* application = g_application_get_default();
    gchar** names = g_action_group_list_actions(G_ACTION_GROUP(application));
    for (gchar** name = names; *name != nullptr; ++name) {
      GAction* action = g_action_map_lookup_action(G_ACTION_MAP(application), *name);
      g_signal_connect(action, "activate",
                       G_CALLBACK(+[](GSimpleAction* activated, GVariant*, gpointer data) {
                         static_cast<std::vector<std::string>*>(data)->push_back(
                             g_action_get_name(G_ACTION(activated)));
                       }),
                       &ran);
    }
    g_strfreev(names);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(program.view());
    ASSERT_TRUE(
        webkit_user_content_manager_register_script_message_handler(content, "keysSeen", nullptr));
    g_signal_connect(content, "script-message-received::keysSeen",
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message, gpointer data) {
                       char* text = jsc_value_to_string(message);
                       static_cast<std::vector<std::string>*>(data)->push_back(text);
                       g_free(text);
                     }),
                     &reports);
  }

  platform::gtk::GtkWebWindow* window() {
    return static_cast<platform::gtk::GtkWebWindow*>(program.shell().window("main"));
  }

  std::string state(Effect effect) {
    switch (effect) {
      case Effect::Undo:
      case Effect::Redo:
      case Effect::Paste:
        return evaluate_json(program.view(), "return t.value;").value_or("?");
      case Effect::SelectAll:
        return evaluate_json(program.view(), "return [t.value, t.selectionStart, t.selectionEnd];")
            .value_or("?");
      case Effect::Copy:
        return clipboard_text();
      case Effect::Cut:
        return evaluate_json(program.view(), "return t.value;").value_or("?") + " " +
               clipboard_text();
      case Effect::Quit: {
        int asked = 0;
        for (const auto& name : ran) {
          asked += name == "quit" ? 1 : 0;
        }
        return "quit asked " + std::to_string(asked);
      }
      case Effect::Close:
        return window() == nullptr ? "closed" : "open";
      case Effect::Minimize: {
        GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window()->gtk_window()));
        bool minimized =
            (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
        return minimized ? "minimized" : "normal";
      }
      case Effect::FullScreen:
        return gtk_window_is_fullscreen(window()->gtk_window()) ? "full screen" : "windowed";
      case Effect::HandOut:
        return "handed out " + std::to_string(program.handed_out().size());
    }
    return "?";
  }

  // Real key presses into the focused window.
  bool press(const char* keys) {
    unsigned long xid = testing::x11_window_id(window()->gtk_window());
    if (xid == 0) {
      return false;
    }
    std::string command = "xdotool windowactivate --sync " + std::to_string(xid) +
                          " && xdotool key --clearmodifiers " + keys;
    return std::system(command.c_str()) == 0;
  }

  WindowManager window_manager;
  ProgramWindow program;
  std::vector<std::string> ran;      // actions, in the order they ran
  std::vector<std::string> reports;  // what the page saw, after each key
};

class PageFirstKeys : public KeyWindow,
                      public ::testing::WithParamInterface<std::tuple<KeyCase, Page>> {};

TEST_P(PageFirstKeys, ShortcutActsOnlyOnKeysThePageLeaves) {
  const KeyCase& key = std::get<0>(GetParam());
  const Page page = std::get<1>(GetParam());
  ASSERT_TRUE(program.load_html(page_html(page), program.primary_url()));
  ASSERT_EQ(evaluate_json(program.view(), setup_script(key.effect) + "return true;"), "true");
  gdk_clipboard_set_text(clipboard(), key.effect == Effect::Paste ? "pasted" : "before");
  ASSERT_EQ(state(key.effect), key.untouched);

  ASSERT_TRUE(press(key.keys));

  const std::string expected_state = page == Page::Prevents ? key.untouched : key.done;
  if (page != Page::Ignores) {
    run_until([&] { return !reports.empty(); }, std::chrono::seconds(5));
  }
  if (page != Page::Prevents) {
    // The outcome may come after the page saw the key: the default browser starts on its own.
    run_until([&] { return state(key.effect) == expected_state; }, std::chrono::seconds(5));
  }
  // Time for a late or second action to show.
  run_for(std::chrono::milliseconds(800));

  const std::string seen = "[\"" + std::string(key.seen) + "\"]";
  if (page == Page::Ignores) {
    EXPECT_TRUE(reports.empty());
  } else {
    ASSERT_FALSE(reports.empty()) << "the page never saw the key";
    EXPECT_EQ(reports.back(), seen);
  }
  std::vector<std::string> expected_actions;
  if (page != Page::Prevents && key.acts == Acts::Menu) {
    expected_actions.push_back(key.action);
  }
  EXPECT_EQ(ran, expected_actions);
  EXPECT_EQ(state(key.effect), expected_state);
}

// Each menu item in the window's menu bar, with the shortcut it shows.
void collect_menu_items(GtkWidget* widget, std::map<std::string, std::string>& items) {
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(widget), "accel") != nullptr &&
      g_object_class_find_property(G_OBJECT_GET_CLASS(widget), "text") != nullptr) {
    char* text = nullptr;
    char* accel = nullptr;
    g_object_get(widget, "text", &text, "accel", &accel, nullptr);
    if (text != nullptr) {
      items[text] = accel != nullptr ? accel : "";
    }
    g_free(text);
    g_free(accel);
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    collect_menu_items(child, items);
  }
}

TEST_F(KeyWindow, MenuItemsStillShowTheirShortcuts) {
  std::map<std::string, std::string> items;
  collect_menu_items(GTK_WIDGET(window()->gtk_window()), items);
  const std::map<std::string, std::string> expected = {
      {"Quit", "<Control>q"},   {"Close Window", "<Control>w"},
      {"Undo", "<Control>z"},   {"Redo", "<Control><Shift>z"},
      {"Cut", "<Control>x"},    {"Copy", "<Control>c"},
      {"Paste", "<Control>v"},  {"Select All", "<Control>a"},
      {"Full Screen", "F11"},   {"Minimize", "<Control>m"},
      {"Reload", "<Control>r"}, {"Open in Browser", "<Shift><Control>o"},
  };
  for (const auto& [text, accel] : expected) {
    SCOPED_TRACE(text);
    EXPECT_EQ(items.count(text), 1u);
    EXPECT_EQ(items[text], accel);
  }
}

// A key that two actions claim would run only one of them, and which one the user could not tell.
TEST_F(KeyWindow, NoTwoActionsShareAShortcut) {
  GtkApplication* application = GTK_APPLICATION(g_application_get_default());
  gchar** actions = gtk_application_list_action_descriptions(application);
  for (gchar** action = actions; *action != nullptr; ++action) {
    gchar** accels = gtk_application_get_accels_for_action(application, *action);
    for (gchar** accel = accels; *accel != nullptr; ++accel) {
      gchar** claimed = gtk_application_get_actions_for_accel(application, *accel);
      EXPECT_EQ(g_strv_length(claimed), 1u) << *accel << " of " << *action;
      g_strfreev(claimed);
    }
    g_strfreev(accels);
  }
  g_strfreev(actions);
}

// An action with a shortcut added after the window was made, as any later menu item is, waits
// for the page in the same way.
class LaterShortcut : public KeyWindow, public ::testing::WithParamInterface<Page> {};

TEST_P(LaterShortcut, WaitsForThePageToo) {
  const Page page = GetParam();
  GtkApplication* application = GTK_APPLICATION(g_application_get_default());
  int runs = 0;
  GSimpleAction* action = g_simple_action_new("later", nullptr);
  g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                     ++*static_cast<int*>(data);
                   }),
                   &runs);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
  g_object_unref(action);
  // Keys that no action of the menu has.
  const char* keys[] = {"<Control>e", "F6", nullptr};
  for (const char* const* key = keys; *key != nullptr; ++key) {
    gchar** taken = gtk_application_get_actions_for_accel(application, *key);
    ASSERT_EQ(g_strv_length(taken), 0u) << *key << " is a menu shortcut";
    g_strfreev(taken);
  }
  gtk_application_set_accels_for_action(application, "app.later", keys);
  ASSERT_TRUE(program.load_html(page_html(page), program.primary_url()));

  ASSERT_TRUE(press("ctrl+e"));
  ASSERT_TRUE(press("F6"));
  run_until([&] { return page == Page::Prevents ? reports.size() >= 2 : runs >= 2; },
            std::chrono::seconds(5));
  run_for(std::chrono::milliseconds(800));
  EXPECT_EQ(runs, page == Page::Prevents ? 0 : 2);
  if (page != Page::Ignores) {
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), "[\"Ctrl+e\",\"F6\"]");
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, LaterShortcut,
                         ::testing::Values(Page::Prevents, Page::Listens, Page::Ignores),
                         [](const ::testing::TestParamInfo<Page>& param) {
                           return std::string(page_name(param.param));
                         });

const KeyCase kKeys[] = {
    {"Undo", "ctrl+z", "Ctrl+z", "undo", Acts::Menu, Effect::Undo, "\"one two\"", "\"one\""},
    {"RedoShiftZ", "ctrl+shift+z", "Ctrl+Shift+Z", "redo", Acts::Menu, Effect::Redo, "\"\"",
     "\"one\""},
    {"RedoY", "ctrl+y", "Ctrl+y", "redo", Acts::Menu, Effect::Redo, "\"\"", "\"one\""},
    {"SelectAll", "ctrl+a", "Ctrl+a", "select-all", Acts::Engine, Effect::SelectAll,
     "[\"hello\",0,0]", "[\"hello\",0,5]"},
    {"Copy", "ctrl+c", "Ctrl+c", "copy", Acts::Engine, Effect::Copy, "before", "hello"},
    {"Cut", "ctrl+x", "Ctrl+x", "cut", Acts::Engine, Effect::Cut, "\"hello\" before", "\"\" hello"},
    {"Paste", "ctrl+v", "Ctrl+v", "paste", Acts::Engine, Effect::Paste, "\"\"", "\"pasted\""},
    {"Quit", "ctrl+q", "Ctrl+q", "quit", Acts::Menu, Effect::Quit, "quit asked 0", "quit asked 1"},
    {"CloseWindow", "ctrl+w", "Ctrl+w", "close-window", Acts::Menu, Effect::Close, "open",
     "closed"},
    {"Minimize", "ctrl+m", "Ctrl+m", "minimize", Acts::Menu, Effect::Minimize, "normal",
     "minimized"},
    {"FullScreen", "F11", "F11", "fullscreen", Acts::Menu, Effect::FullScreen, "windowed",
     "full screen"},
    // On the service page the test loads: its address goes to the default browser.
    {"OpenInBrowser", "ctrl+shift+o", "Ctrl+Shift+O", "open-in-browser", Acts::Menu,
     Effect::HandOut, "handed out 0", "handed out 1"},
};

INSTANTIATE_TEST_SUITE_P(Keys, PageFirstKeys,
                         ::testing::Combine(::testing::ValuesIn(kKeys),
                                            ::testing::Values(Page::Prevents, Page::Listens,
                                                              Page::Ignores)),
                         [](const ::testing::TestParamInfo<std::tuple<KeyCase, Page>>& param) {
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  page_name(std::get<1>(param.param));
                         });

}  // namespace
}  // namespace vornik
