// The page's context menu in the program's window: the engine's menu without the items that
// lead nowhere here, and spelling suggestions for a word typed wrong.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "window_driving.hpp"

namespace vornik {
namespace {

using testing::ProgramWindow;

// What the menu held when it was shown: the engine's actions, and the labels the user sees.
struct ShownMenu {
  // Kept apart from the lists, so that a menu that never came can be told from one that came
  // empty.
  bool shown = false;
  std::vector<WebKitContextMenuAction> actions;
  std::vector<std::string> labels;
};

// Connected after the program's own handler, so it sees the menu as the program leaves it.
gboolean record_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer data) {
  // The record lives on the stack of whoever connected the handler, so the handler has to be
  // disconnected before that record goes.
  auto* shown = static_cast<ShownMenu*>(data);
  shown->shown = true;
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    shown->actions.push_back(
        webkit_context_menu_item_get_stock_action(static_cast<WebKitContextMenuItem*>(node->data)));
  }
  // FALSE lets the menu open as usual. TRUE would tell the engine that the menu is dealt with, and
  // no popover would follow for the tests to read.
  return FALSE;
}

// The menu on screen once it shows, or null when none showed in time.
GtkPopoverMenu* wait_for_shown_menu(ProgramWindow& program) {
  GtkPopoverMenu* popover = nullptr;
  // The outcome of the wait is not looked at, because the pointer tells the same: each try sets it
  // afresh, and it is null after the last one if nothing was visible. Hidden popover menus are
  // passed over, since one can stay among the view's descendants after it closes.
  testing::run_until([&] {
    auto found = testing::descendants(GTK_WIDGET(program.view()), [](GtkWidget* widget) {
      return GTK_IS_POPOVER_MENU(widget) && gtk_widget_get_visible(widget);
    });
    popover = found.empty() ? nullptr : GTK_POPOVER_MENU(found.front());
    return popover != nullptr;
  });
  return popover;
}

// Right-clicks the element and gives the menu that opened; the menu is closed again.
ShownMenu open_menu_on(ProgramWindow& program, const std::string& selector) {
  ShownMenu shown;
  gulong id = g_signal_connect(program.view(), "context-menu", G_CALLBACK(record_menu), &shown);
  // Button 3 is the right button. The handler is connected before the click, so the signal cannot
  // be missed.
  EXPECT_TRUE(testing::click_element(program, selector, 3));
  GtkPopoverMenu* popover = wait_for_shown_menu(program);
  g_signal_handler_disconnect(program.view(), id);
  if (popover != nullptr) {
    // The labels come from the popover's own model, while the actions were recorded from the
    // signal. A test can so compare what the engine was given with what is on screen.
    shown.labels = testing::menu_labels(gtk_popover_menu_get_menu_model(popover));
    gtk_popover_popdown(GTK_POPOVER(popover));
    // Gives the main loop time to carry out the closing before the caller goes on.
    testing::run_for(std::chrono::milliseconds(200));
  }
  return shown;
}

bool has(const std::vector<WebKitContextMenuAction>& actions, WebKitContextMenuAction action) {
  return std::find(actions.begin(), actions.end(), action) != actions.end();
}

// Not one of these may be in the menu, whatever was clicked: saving to disk, and opening in a new
// window.
constexpr WebKitContextMenuAction kLeadNowhere[] = {
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
};

// A 2x2 PNG, drawn large.
const char* const kImage =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDA"
    "xMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==";

// The element must contain the id "target", which the test sizes and clicks. The kept actions are
// the least the menu must offer; others beside them do not fail the test.
struct MenuCase {
  const char* name;
  std::string element;
  std::vector<WebKitContextMenuAction> kept;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of MenuCase.
// Failures then show the row's name instead of its raw bytes.
void PrintTo(const MenuCase& row, std::ostream* out) {
  *out << row.name;
}

class ContextMenuInTheWindow : public ::testing::TestWithParam<MenuCase> {};

TEST_P(ContextMenuInTheWindow, OffersOnlyWhatWorksHere) {
  ProgramWindow program;
  std::string html =
      "<style>body{margin:0} #target{display:block;width:300px;height:120px;"
      "font:40px sans-serif}</style>" +
      GetParam().element;
  ASSERT_TRUE(program.load_html(html, program.primary_url("/menu")));
  ShownMenu shown = open_menu_on(program, "#target");
  // Has to come first: with no menu the list of actions is empty, and the check for unwanted ones
  // would pass without having tested anything.
  ASSERT_TRUE(shown.shown);
  for (WebKitContextMenuAction action : kLeadNowhere) {
    EXPECT_FALSE(has(shown.actions, action)) << "action " << action;
  }
  for (WebKitContextMenuAction action : GetParam().kept) {
    EXPECT_TRUE(has(shown.actions, action)) << "action " << action;
  }
  // The labels are checked as well as the actions, so an unwanted item is caught by its words even
  // if it carries some other action.
  for (const auto& label : shown.labels) {
    EXPECT_THAT(label, ::testing::Not(::testing::HasSubstr("Download"))) << label;
    EXPECT_THAT(label, ::testing::Not(::testing::HasSubstr("New Window"))) << label;
  }
  // The loop over the labels passes when there are none, so an empty list is ruled out here.
  EXPECT_FALSE(shown.labels.empty());
}

// The last argument makes each row's name the end of its test's name, as in
// OffersOnlyWhatWorksHere/image_link, so names must be unique and keep to letters, digits and
// underscores. In the image_link row the target is the link, so the image inside needs a size of
// its own.
INSTANTIATE_TEST_SUITE_P(
    Menus, ContextMenuInTheWindow,
    ::testing::Values(
        MenuCase{"link",
                 "<a id=target href='/elsewhere'>a link</a>",
                 {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
                  WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD}},
        MenuCase{"image",
                 std::string("<img id=target src='") + kImage + "'>",
                 {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
                  WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD}},
        MenuCase{"image_link",
                 std::string("<a id=target href='/elsewhere'><img src='") + kImage +
                     "' style='width:300px;height:120px'></a>",
                 {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
                  WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
                  WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD}},
        MenuCase{"text_field",
                 "<textarea id=target>some text</textarea>",
                 {WEBKIT_CONTEXT_MENU_ACTION_PASTE, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL}},
        MenuCase{"page", "<p id=target>plain text</p>", {WEBKIT_CONTEXT_MENU_ACTION_RELOAD}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SpellingInTheWindow, MisspeltWordGetsSuggestions) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html(
      "<style>body{margin:0}</style>"
      "<textarea id=target style='width:600px;height:200px;font:40px monospace;padding:0'>"
      "</textarea>",
      program.primary_url("/notes")));
  // The click puts the caret in the field, so that the typed keys go there.
  ASSERT_TRUE(testing::click_element(program, "#target"));
  // The space ends the word, so the caret is no longer inside it when the menu is asked for.
  ASSERT_TRUE(testing::type_text(program, "mispeled "));
  // The keys may still be on their way when the machine is busy.
  ASSERT_TRUE(testing::run_until([&] {
    return testing::evaluate_json(program.view(),
                                  "return document.querySelector('#target').value;") ==
           "\"mispeled \"";
  }));
  // The text being in the field does not show that its spelling has been checked, so the engine
  // gets some more time for that.
  testing::run_for(std::chrono::milliseconds(500));
  // The first word, near the field's top left corner.
  ShownMenu shown;
  gulong id = g_signal_connect(program.view(), "context-menu", G_CALLBACK(record_menu), &shown);
  // A chosen point is clicked here, since the word fills only a small part of the 600 by 200
  // field. Without margin or padding the 40px text starts close to the corner, so 60 across and 22
  // down lands on the first line, a few letters into the word.
  ASSERT_TRUE(testing::click_at(program, testing::Point{60, 22}, 3));
  ASSERT_TRUE(testing::run_until([&] { return shown.shown; }));
  g_signal_handler_disconnect(program.view(), id);
  EXPECT_TRUE(has(shown.actions, WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS));
  EXPECT_TRUE(has(shown.actions, WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING));
  EXPECT_TRUE(has(shown.actions, WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING));
  GtkPopoverMenu* popover = wait_for_shown_menu(program);
  ASSERT_NE(popover, nullptr);
  // The recorded actions say that there is a guess but not which word it offers, so the word is
  // looked for among the labels. Its place among the suggestions does not matter.
  EXPECT_THAT(testing::menu_labels(gtk_popover_menu_get_menu_model(popover)),
              ::testing::Contains("misspelled"));
}

}  // namespace
}  // namespace vornik
