// Find in the page, as a user does it: Ctrl+F in the real window, the word typed with real
// keys, Enter and Shift+Enter, Escape; and a page with a search of its own keeps Ctrl+F.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screen_pixel.hpp"
#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "webkit/web_features/window_driving.hpp"

namespace vornik {
namespace {

using testing::descendants;
using testing::evaluate_json;
using testing::main_window;
using testing::press_keys;
using testing::ProgramWindow;
using testing::run_for;
using testing::run_until;
using testing::screen_pixel;
using testing::type_text;

// The word three times, in three cases, far apart; white everywhere else.
constexpr const char* kPage =
    "<!DOCTYPE html><meta charset=utf-8><style>body { margin: 0; background: #fff;"
    " font: 32px sans-serif; } p { margin: 0 0 60px 20px; }</style>"
    "<p>An orchard with one Quince tree.</p><p>The quince is yellow.</p>"
    "<p>QUINCE jam, and plums.</p><p>Nothing here.</p>"
    "<script>window.keys = []; document.addEventListener('keydown', e => {"
    "  if (e.ctrlKey) keys.push(e.key); });</script>";

// Each test gets a program window of its own through the `program` member. The helpers search the
// widget tree again on every call and keep no pointers, so they stay right if the program builds
// or drops widgets between two polls.
class FindBar : public ::testing::Test {
 protected:
  // Matches on the GTK widget name, not on a type or a label, and takes the first hit. The null
  // result is an expected answer that `status()` handles; `g_strcmp0` copes with a null name on
  // either side.
  GtkWidget* find_widget(const char* name) {
    auto found = descendants(GTK_WIDGET(main_window(program)), [&](GtkWidget* widget) {
      return g_strcmp0(gtk_widget_get_name(widget), name) == 0;
    });
    return found.empty() ? nullptr : found.front();
  }

  // Asks for the search mode and not just for the widget, because a search bar that is closed can
  // still be in the tree. No bar at all counts as closed.
  bool bar_open() {
    auto bars = descendants(GTK_WIDGET(main_window(program)),
                            [](GtkWidget* widget) { return GTK_IS_SEARCH_BAR(widget); });
    return !bars.empty() && gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(bars.front()));
  }

  // The placeholder equals none of the texts the tests wait for, so a missing label fails a wait
  // instead of passing it, and it shows up in the failure message.
  std::string status() {
    GtkWidget* label = find_widget("vornik-find-status");
    return label != nullptr ? gtk_label_get_text(GTK_LABEL(label)) : "(no status)";
  }

  // The label changes some time after the key press, so this polls while the main loop runs, for
  // five seconds at most.
  bool wait_status(const std::string& wanted) {
    return run_until([&] { return status() == wanted; }, std::chrono::seconds(5));
  }

  // The colours on screen along the middle of the second match's box, between its letters:
  // page background unless something marks it.
  std::vector<testing::Rgb> second_match() {
    // Counts characters in "The quince is yellow.": the word starts after "The " at offset 4 and
    // ends before offset 10. Changing the text of the second paragraph means changing these
    // offsets too. The box is in CSS pixels of the viewport, which serve below as widget
    // coordinates; that holds while the page is at zoom 1.
    auto box = evaluate_json(program.view(),
                             "const text = document.querySelectorAll('p')[1].firstChild;"
                             "const range = document.createRange();"
                             "range.setStart(text, 4); range.setEnd(text, 10);"
                             "const r = range.getBoundingClientRect();"
                             "return [r.left, r.top, r.width, r.height];");
    std::vector<testing::Rgb> colours;
    double left = 0, top = 0, width = 0, height = 0;
    // The pattern has no blanks between the numbers, as it reads the compact JSON of the array.
    // Anything but four numbers gives an empty list, which the first test rejects before it
    // compares.
    if (!box || std::sscanf(box->c_str(), "[%lf,%lf,%lf,%lf]", &left, &top, &width, &height) != 4) {
      return colours;
    }
    // Takes every second pixel of a row two pixels below the top edge, staying one pixel inside
    // each side. A box 100 wide at left 20 gives x = 21, 23 and so on to 117.
    for (double x = left + 1; x < left + width - 1; x += 2) {
      // A point that cannot be read is left out, so a comparison of two lists also notices a
      // different number of readable points.
      if (auto colour = screen_pixel(GTK_WIDGET(program.view()), x, top + 2)) {
        colours.push_back(*colour);
      }
    }
    return colours;
  }

  ProgramWindow program;
};

TEST_F(FindBar, FindsAsYouTypeMovesWrapsAndLeavesNothingBehind) {
  ASSERT_TRUE(program.load_html(kPage, program.primary_url()));
  // The colours come from the screen and not from the engine, so the loaded page needs time to be
  // painted before the first reading.
  run_for(std::chrono::milliseconds(300));
  const auto unmarked = second_match();
  ASSERT_FALSE(unmarked.empty());
  ASSERT_FALSE(bar_open());

  ASSERT_TRUE(press_keys(program, "ctrl+f"));
  ASSERT_TRUE(run_until([&] { return bar_open(); }, std::chrono::seconds(5)));
  ASSERT_TRUE(type_text(program, "quince"));
  // The lower-case word finds "Quince", "quince" and "QUINCE", so the count of three also shows
  // that case is ignored.
  EXPECT_TRUE(wait_status("1 of 3")) << status();
  // The engine marks the matches on the page while the bar is open.
  run_for(std::chrono::milliseconds(300));
  const auto marked = second_match();
  // The current match is the first one at this point and the colours are those of the second, so a
  // difference means that the other matches are marked as well.
  EXPECT_NE(marked, unmarked) << "nothing on the page marks the matches";

  ASSERT_TRUE(press_keys(program, "Return"));
  EXPECT_TRUE(wait_status("2 of 3")) << status();
  // From match 2 the first Return goes to 3 and the second wraps to 1.
  ASSERT_TRUE(press_keys(program, "Return Return"));
  EXPECT_TRUE(wait_status("1 of 3")) << "wraps at the end: " << status();
  ASSERT_TRUE(press_keys(program, "shift+Return"));
  EXPECT_TRUE(wait_status("3 of 3")) << "wraps at the start: " << status();
  // Wraps forward from 3 to 1, and the next press wraps back to 3, so both shortcuts are tried
  // across an end of the list.
  ASSERT_TRUE(press_keys(program, "ctrl+g"));
  EXPECT_TRUE(wait_status("1 of 3")) << status();
  ASSERT_TRUE(press_keys(program, "ctrl+shift+g"));
  EXPECT_TRUE(wait_status("3 of 3")) << status();

  ASSERT_TRUE(press_keys(program, "Escape"));
  EXPECT_TRUE(run_until([&] { return !bar_open(); }, std::chrono::seconds(5)));
  // Gives the marks time to go and the page time to repaint; the closed bar alone says nothing
  // about the pixels.
  run_for(std::chrono::milliseconds(500));
  EXPECT_EQ(second_match(), unmarked) << "the page still marks the matches";
  // The keys typed next go to the page again, not into the bar.
  ASSERT_TRUE(press_keys(program, "ctrl+b"));
  // The "f" is there because the page saw the opening Ctrl+F first and let it pass. Ctrl+G and
  // Ctrl+Shift+G are absent, as they were pressed while the bar had the keyboard. The match is
  // exact, so one stray key breaks it.
  EXPECT_TRUE(
      run_until([&] { return evaluate_json(program.view(), "return keys;") == R"(["f","b"])"; },
                std::chrono::seconds(5)));
}

TEST_F(FindBar, SaysSoWhenNothingMatches) {
  ASSERT_TRUE(program.load_html(kPage, program.primary_url()));
  ASSERT_TRUE(press_keys(program, "ctrl+f"));
  ASSERT_TRUE(run_until([&] { return bar_open(); }, std::chrono::seconds(5)));
  ASSERT_TRUE(type_text(program, "pear"));
  EXPECT_TRUE(wait_status("No matches")) << status();
  ASSERT_TRUE(press_keys(program, "Return"));
  // The status already reads "No matches", so a polling wait would succeed at once. The fixed
  // pause gives Return time to do something wrong before the text is read again.
  run_for(std::chrono::milliseconds(300));
  EXPECT_EQ(status(), "No matches");
  // Back to something that is there, with the bar still open.
  ASSERT_TRUE(press_keys(program, "ctrl+a BackSpace"));
  ASSERT_TRUE(type_text(program, "plums"));
  // The old word was cleared first, as otherwise the entry would hold "pearplums". The new one
  // occurs once on the page.
  EXPECT_TRUE(wait_status("1 of 1")) << status();
}

TEST_F(FindBar, APageWithASearchOfItsOwnKeepsCtrlF) {
  const std::string page =
      "<!DOCTYPE html><meta charset=utf-8><p>quince</p><script>window.keys = [];"
      "document.addEventListener('keydown', e => { if (e.ctrlKey && e.key === 'f') {"
      "  keys.push('own search'); e.preventDefault(); } });</script>";
  ASSERT_TRUE(program.load_html(page, program.primary_url()));
  ASSERT_TRUE(press_keys(program, "ctrl+f"));
  EXPECT_TRUE(run_until(
      [&] { return evaluate_json(program.view(), "return keys;") == R"(["own search"])"; },
      std::chrono::seconds(5)));
  // The page has recorded the key by now, but a bar could still open a moment later; showing that
  // it stays closed takes a pause, not a poll.
  run_for(std::chrono::milliseconds(800));
  EXPECT_FALSE(bar_open());
}

TEST_F(FindBar, EditMenuHasFind) {
  GMenuModel* bar = gtk_application_get_menubar(GTK_APPLICATION(g_application_get_default()));
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> edit;
  for (int i = 0; i < g_menu_model_get_n_items(bar); ++i) {
    char* label = nullptr;
    // The "s" format hands back a copy, which is freed at the end of each round. An item without a
    // label leaves the pointer null, which both the comparison and `g_free` accept.
    g_menu_model_get_item_attribute(bar, i, G_MENU_ATTRIBUTE_LABEL, "s", &label);
    if (g_strcmp0(label, "Edit") == 0) {
      // The link comes with a reference of its own, to be dropped once the labels are copied.
      GMenuModel* menu = g_menu_model_get_item_link(bar, i, G_MENU_LINK_SUBMENU);
      edit = testing::menu_labels(menu);
      g_object_unref(menu);
    }
    g_free(label);
  }
  // The label ends in the single ellipsis character, not in three dots. Without an Edit menu the
  // list stays empty and this fails.
  EXPECT_NE(std::find(edit.begin(), edit.end(), "Find\u2026"), edit.end());
  // The menu's item opens the bar as the key does.
  gtk_widget_activate_action(GTK_WIDGET(main_window(program)), "win.find", nullptr);
  EXPECT_TRUE(run_until([&] { return bar_open(); }, std::chrono::seconds(5)));
}

}  // namespace
}  // namespace vornik
