// The main window and the application around it, as the program sets them up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/notice_page.hpp"
#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using testing::ProgramWindow;

// Checks a running program window from the outside: its menus and shortcuts, the About dialog, the
// title, the web view's settings and the delivery of a return link. Each test builds its own
// ProgramWindow, so none sees state left by another. The application is reached from the view,
// whose root widget is the window that belongs to it. Menu models are flattened into plain lists
// of strings for comparison, and results that arrive later are awaited by running the main loop or
// polling in the page.
GtkApplication* application_of(WebKitWebView* view) {
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
  return gtk_window_get_application(GTK_WINDOW(root));
}

// Gives an empty string when the attribute is absent or is not a string, so an unlabelled item
// shows up as "" in a comparison. The "s" format hands over a newly allocated copy, which is freed
// here.
std::string attribute(GMenuModel* model, int index, const char* name) {
  char* value = nullptr;
  if (!g_menu_model_get_item_attribute(model, index, name, "s", &value)) {
    return {};
  }
  std::string text = value;
  g_free(value);
  return text;
}

// The labels of a menu, sections flattened, with "|" where a section ends.
std::vector<std::string> labels(GMenuModel* menu) {
  std::vector<std::string> out;
  for (int i = 0; i < g_menu_model_get_n_items(menu); ++i) {
    if (GMenuModel* section = g_menu_model_get_item_link(menu, i, G_MENU_LINK_SECTION)) {
      // The bar goes in before a section, and only when something is already listed. Two sections
      // holding A and B give A, "|", B, with no bar at either end.
      if (!out.empty()) {
        out.push_back("|");
      }
      // Recursion flattens sections within sections.
      for (const auto& label : labels(section)) {
        out.push_back(label);
      }
      g_object_unref(section);
    } else {
      out.push_back(attribute(menu, i, G_MENU_ATTRIBUTE_LABEL));
    }
  }
  return out;
}

TEST(MainWindowShell, StandardMenuWithItsShortcuts) {
  ProgramWindow program;
  GtkApplication* application = application_of(program.view());
  GMenuModel* bar = gtk_application_get_menubar(application);
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> menus;
  // Both lists grow together, so menus[i] holds the entries of the menu titled titles[i].
  for (int i = 0; i < g_menu_model_get_n_items(bar); ++i) {
    titles.push_back(attribute(bar, i, G_MENU_ATTRIBUTE_LABEL));
    GMenuModel* submenu = g_menu_model_get_item_link(bar, i, G_MENU_LINK_SUBMENU);
    menus.push_back(labels(submenu));
    g_object_unref(submenu);
  }
  using ::testing::ElementsAre;
  EXPECT_THAT(titles, ElementsAre("Vornik", "File", "Edit", "View", "Window", "Help"));
  EXPECT_THAT(menus[0], ElementsAre("About Vornik", "|", "Allow Notifications", "|", "Quit"));
  EXPECT_THAT(menus[1], ElementsAre("Open in Browser", "|", "Close Window"));
  EXPECT_THAT(menus[2], ElementsAre("Undo", "Redo", "|", "Cut", "Copy", "Paste", "Select All", "|",
                                    "Find\u2026"));
  EXPECT_THAT(menus[3],
              ElementsAre("Reload", "|", "Zoom In", "Zoom Out", "Actual Size", "|", "Full Screen"));
  EXPECT_THAT(menus[4], ElementsAre("Minimize", "Zoom", "|", "Close Window"));
  // Help has its title in the bar but no entries.
  EXPECT_TRUE(menus[5].empty());

  // Only the first shortcut is compared; an action without one gives "". The text must match
  // exactly, including the order of the modifiers.
  auto accel = [&](const char* action) {
    char** accels = gtk_application_get_accels_for_action(application, action);
    std::string first = accels[0] != nullptr ? accels[0] : "";
    g_strfreev(accels);
    return first;
  };
  EXPECT_EQ(accel("app.quit"), "<Control>q");
  EXPECT_EQ(accel("app.close-window"), "<Control>w");
  EXPECT_EQ(accel("app.open-in-browser"), "<Shift><Control>o");
  EXPECT_EQ(accel("app.copy"), "<Control>c");
  EXPECT_EQ(accel("app.fullscreen"), "F11");
  EXPECT_EQ(accel("app.reload-bypass-cache"), "<Shift><Control>r");
  // Reload has two shortcuts, so the whole list is copied out before the array is freed.
  char** reload = gtk_application_get_accels_for_action(application, "app.reload");
  std::vector<std::string> reload_keys(reload, reload + g_strv_length(reload));
  g_strfreev(reload);
  EXPECT_THAT(reload_keys, ElementsAre("<Control>r", "F5"));
  EXPECT_EQ(accel("win.find"), "<Control>f");
  EXPECT_EQ(accel("win.page-zoom-in"), "<Control>plus");
  EXPECT_EQ(accel("win.page-zoom-out"), "<Control>minus");
  EXPECT_EQ(accel("win.page-zoom-reset"), "<Control>0");
}

TEST(MainWindowShell, AboutShowsTheProductNameAndVersion) {
  ProgramWindow program;
  GtkApplication* application = application_of(program.view());
  // The action group is the application itself, so the name goes without the "app." prefix used
  // for shortcuts.
  g_action_group_activate_action(G_ACTION_GROUP(application), "about", nullptr);
  GtkAboutDialog* about = nullptr;
  ASSERT_TRUE(testing::run_until([&] {
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
      auto* window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
      if (GTK_IS_ABOUT_DIALOG(window)) {
        about = GTK_ABOUT_DIALOG(window);
      }
      // The list hands out a reference for each item. Dropping it leaves `about` valid, since GTK
      // holds its toplevels until they are destroyed.
      g_object_unref(window);
    }
    return about != nullptr;
  }));
  EXPECT_STREQ(gtk_about_dialog_get_program_name(about), "Vornik");
  EXPECT_STREQ(gtk_about_dialog_get_version(about), "1.0.6");
  gtk_window_destroy(GTK_WINDOW(about));
}

TEST(MainWindowShell, TitleStaysWhenThePageSetsItsOwn) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<title>Page title</title><p>x</p>", program.primary_url()));
  testing::evaluate_json(program.view(), "document.title = 'Changed by the page'; return 0;");
  // A title that stays the same gives no event to wait for, so a fixed time is allowed for a
  // change to come through.
  testing::run_for(std::chrono::milliseconds(300));
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(program.view()));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(root)), "Vornik");
}

TEST(MainWindowShell, WebViewSettings) {
  ProgramWindow program;
  GdkRGBA colour;
  webkit_web_view_get_background_color(program.view(), &colour);
  // Channels run from 0 to 1: 0x25 is 37, so red is about 0.145.
  EXPECT_NEAR(colour.red * 255, 0x25, 0.01);
  EXPECT_NEAR(colour.green * 255, 0x26, 0.01);
  EXPECT_NEAR(colour.blue * 255, 0x28, 0.01);
  EXPECT_NEAR(colour.alpha, 1.0, 0.001);
  WebKitSettings* settings = webkit_web_view_get_settings(program.view());
  EXPECT_FALSE(webkit_settings_get_enable_developer_extras(settings));
  EXPECT_EQ(g_list_model_get_n_items(gtk_window_get_toplevels()), 1u);
  // The start URL cannot load here: the program's notice page stands for it.
  auto shown = url::parse(webkit_web_view_get_uri(program.view()));
  ASSERT_TRUE(shown);
  auto notice = parse_notice_page_url(shown.value());
  // Whether the notice or the page itself is showing, the address compared is the one the start
  // asked for.
  EXPECT_EQ(notice ? notice->failed_url : shown.value().href(),
            std::string("https://") + program.context().config.primary_service_host() + "/");
}

TEST(MainWindowShell, ReturnLinkReachesTheServicePage) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html(
      "<script>window.VornikDevice = {gcalReturned(ok, msg) { window.got = [ok, msg]; }};"
      "</script>",
      program.alternate_url("/settings")));
  // The page gets decoded values: ok=1 becomes true, and the plus sign becomes a space.
  program.shell().open_urls({"vornikapp://gcal?ok=1&msg=Calendar+connected"});
  // Polls for up to 100 × 20 ms, about two seconds; a link that never arrives fails the comparison
  // below instead of hanging.
  auto got = testing::evaluate_json(program.view(), R"(
      for (let i = 0; i < 100 && !window.got; i++) await new Promise(r => setTimeout(r, 20));
      return window.got;)");
  EXPECT_EQ(got, R"([true,"Calendar connected"])");
}

}  // namespace
}  // namespace vornik
