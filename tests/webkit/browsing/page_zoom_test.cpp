// The page zoom with real keys and the real scroll wheel: steps as a browser takes them, a
// page that takes the key keeps it, the level holds across navigations and is kept for the next
// start.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "kept_file.hpp"
#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "webkit/page_script/x11_window.hpp"
#include "webkit/web_features/window_driving.hpp"

namespace vornik {
namespace {

using testing::evaluate_json;
using testing::main_window;
using testing::press_keys;
using testing::ProgramWindow;
using testing::run_for;
using testing::run_until;

// Leaves out Control and Shift because pressing a modifier is a keydown too, and "+" may need
// Shift. The page only records and does not prevent the default, so the zoom keys still reach the
// window.
constexpr const char* kPage =
    "<!DOCTYPE html><meta charset=utf-8><p>A page to zoom.</p><script>window.keys = [];"
    "document.addEventListener('keydown', e => {"
    "  if (e.ctrlKey && !['Control', 'Shift'].includes(e.key)) keys.push(e.key); });</script>";

// Records the same keys but also calls `preventDefault`, which is how a page claims a key for
// itself.
constexpr const char* kPreventingPage =
    "<!DOCTYPE html><meta charset=utf-8><p>A map of its own.</p><script>window.keys = [];"
    "document.addEventListener('keydown', e => {"
    "  if (e.ctrlKey && !['Control', 'Shift'].includes(e.key)) {"
    "    keys.push(e.key); e.preventDefault(); } });</script>";

class PageZoom : public ::testing::Test {
 protected:
  // A failed evaluation becomes -1, which is far from any width the tests wait for, so a poll
  // simply tries again.
  int inner_width() {
    return std::stoi(evaluate_json(program.view(), "return innerWidth;").value_or("-1"));
  }

  // The CSS width of the view at this zoom, as the engine rounds it.
  bool wait_width_at(int percent) {
    // Zooming in leaves fewer CSS pixels in the same widget: a view 1000 pixels wide shows 800 at
    // 125 percent and about 3333 at 30. `innerWidth` is a whole number, hence the tolerance of
    // one. The widget is measured once, before the wait, so the window must keep its size
    // meanwhile.
    const double wanted = gtk_widget_get_width(GTK_WIDGET(program.view())) * 100.0 / percent;
    return run_until([&] { return std::fabs(inner_width() - wanted) <= 1.0; },
                     std::chrono::seconds(5));
  }

  std::string at() { return std::to_string(inner_width()) + " px wide"; }

  // X reports the wheel as buttons: 4 is a notch up, 5 a notch down. Returns false when there is
  // no X window, the point cannot be converted or the command fails.
  bool ctrl_scroll(int button) {
    unsigned long xid = testing::x11_window_id(main_window(program));
    GtkWidget* view = GTK_WIDGET(program.view());
    // The pointer has to be over the page for the wheel to reach it. The middle of the view is
    // converted to window coordinates because `mousemove --window` counts from the window's
    // corner, above any header the window has.
    graphene_point_t middle{gtk_widget_get_width(view) / 2.0f, gtk_widget_get_height(view) / 2.0f};
    graphene_point_t at_window;
    if (xid == 0 ||
        !gtk_widget_compute_point(view, GTK_WIDGET(main_window(program)), &middle, &at_window)) {
      return false;
    }
    // Pressing Ctrl, clicking and letting go are one command, so Ctrl is not left held down for
    // the steps that follow.
    std::string command = "xdotool mousemove --window " + std::to_string(xid) + " " +
                          std::to_string(static_cast<int>(at_window.x)) + " " +
                          std::to_string(static_cast<int>(at_window.y)) + " keydown ctrl click " +
                          std::to_string(button) + " keyup ctrl";
    // `std::system` blocks this thread, so the window handles the events only in the pause that
    // follows.
    bool ok = std::system(command.c_str()) == 0;
    run_for(std::chrono::milliseconds(200));
    return ok;
  }

  ProgramWindow program;
};

TEST_F(PageZoom, KeysStepThroughTheLevelsAndActualSizeComesBack) {
  ASSERT_TRUE(program.load_html(kPage, program.primary_url()));
  ASSERT_TRUE(wait_width_at(100)) << at();

  // The steps are 100, 110, 125, 150, so two presses end at 125.
  ASSERT_TRUE(press_keys(program, "ctrl+plus ctrl+plus"));
  EXPECT_TRUE(wait_width_at(125)) << at();
  // The key that carries "=" zooms in without Shift, just as "+" does.
  ASSERT_TRUE(press_keys(program, "ctrl+equal"));
  EXPECT_TRUE(wait_width_at(150)) << at();
  ASSERT_TRUE(press_keys(program, "ctrl+minus"));
  EXPECT_TRUE(wait_width_at(125)) << at();
  // Each went to the page first, which left it alone.
  EXPECT_EQ(evaluate_json(program.view(), "return keys;"), R"(["+","+","=","-"])");

  // The level holds on the next page.
  ASSERT_TRUE(program.load_html(kPage, program.primary_url("/next")));
  EXPECT_TRUE(wait_width_at(125)) << at();

  ASSERT_TRUE(press_keys(program, "ctrl+0"));
  EXPECT_TRUE(wait_width_at(100)) << at();
}

TEST_F(PageZoom, TheLimitsSimplyStop) {
  ASSERT_TRUE(program.load_html(kPage, program.primary_url()));
  std::string many_out;
  // Eight presses have to be enough to get from 100 to the lowest level, 30; presses beyond the
  // limit must leave the zoom alone.
  for (int i = 0; i < 8; ++i) {
    many_out += "ctrl+minus ";
  }
  ASSERT_TRUE(press_keys(program, many_out));
  EXPECT_TRUE(wait_width_at(30)) << at();
  std::string many_in;
  for (int i = 0; i < 14; ++i) {
    many_in += "ctrl+plus ";
  }
  ASSERT_TRUE(press_keys(program, many_in));
  EXPECT_TRUE(wait_width_at(300)) << at();
  // Lets a late step past the limit show itself before the exact level is read.
  run_for(std::chrono::milliseconds(300));
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(program.view()), 3.0);
}

TEST_F(PageZoom, CtrlAndTheScrollWheel) {
  ASSERT_TRUE(program.load_html(kPage, program.primary_url()));
  ASSERT_TRUE(ctrl_scroll(4));  // away from the user
  EXPECT_TRUE(wait_width_at(110)) << at();
  // Two notches down take 110 to 100 and then to 90.
  ASSERT_TRUE(ctrl_scroll(5));
  ASSERT_TRUE(ctrl_scroll(5));
  EXPECT_TRUE(wait_width_at(90)) << at();
}

TEST_F(PageZoom, APageThatTakesTheKeysKeepsThem) {
  ASSERT_TRUE(program.load_html(kPreventingPage, program.primary_url()));
  ASSERT_TRUE(press_keys(program, "ctrl+plus ctrl+equal ctrl+minus"));
  EXPECT_TRUE(run_until([&] { return evaluate_json(program.view(), "return keys.length;") == "3"; },
                        std::chrono::seconds(5)));
  // All three keys have reached the page; the pause gives the window time to zoom in spite of
  // that, which it must not do.
  run_for(std::chrono::milliseconds(800));
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(program.view()), 1.0);
}

TEST_F(PageZoom, TheLevelIsKeptInTheStateFile) {
  ASSERT_TRUE(program.load_html(kPage, program.primary_url()));
  ASSERT_TRUE(press_keys(program, "ctrl+plus ctrl+plus"));
  ASSERT_TRUE(wait_width_at(125)) << at();
  // The file is written at some point after the zoom changes, so it is polled. The search is for
  // plain text and depends on the blank after the colon.
  EXPECT_TRUE(run_until(
      [&] { return testing::read_kept_file().find("\"zoom\": 125") != std::string::npos; },
      std::chrono::seconds(5)))
      << testing::read_kept_file();
}

// The next start, in the same home: the file written before the window is made.
class KeptZoom : public ::testing::Test {
 protected:
  // The folder is made first because an output stream does not create directories. The file closes
  // when the function returns, before the test makes its window.
  static bool write_kept(const std::string& text) {
    std::filesystem::create_directories(testing::kept_state_folder());
    std::ofstream file(testing::kept_state_path(), std::ios::binary);
    file << text;
    return static_cast<bool>(file);
  }
};

TEST_F(KeptZoom, TheNextStartOpensAtTheKeptLevel) {
  ASSERT_TRUE(write_kept(R"({"window": {"maximized": false}, "zoom": 125})"));
  // The window is a local variable and not a fixture member, because it must be made after the
  // file is written.
  ProgramWindow program;
  ASSERT_TRUE(program.load_html(kPage, program.primary_url()));
  const double wanted = gtk_widget_get_width(GTK_WIDGET(program.view())) / 1.25;
  EXPECT_TRUE(run_until(
      [&] {
        // The evaluation may give nothing while the page settles, so the value is checked before
        // it is converted.
        auto width = evaluate_json(program.view(), "return innerWidth;");
        return width && std::fabs(std::stoi(*width) - wanted) <= 1.0;
      },
      std::chrono::seconds(5)));
}

// The file is valid JSON but its level is unusable; the view must fall back to 1.0 instead of
// taking the 0 over.
TEST_F(KeptZoom, AZoomThatMakesNoSenseOpensAtActualSize) {
  ASSERT_TRUE(write_kept(R"({"zoom": 0})"));
  ProgramWindow program;
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(program.view()), 1.0);
}

}  // namespace
}  // namespace vornik
