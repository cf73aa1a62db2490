// The page's own dialogs in the program's window: answered as in a browser, with the page's
// text shown as text.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "window_driving.hpp"

namespace vornik {
namespace {

using testing::ProgramWindow;

const char* const kMessage = "Save <b>all</b> & close?";

// The labels shown inside the view, where the engine draws the page's dialogs over the page.
std::vector<std::string> labels_in_view(ProgramWindow& program) {
  std::vector<std::string> texts;
  for (GtkWidget* label : testing::descendants(GTK_WIDGET(program.view()), [](GtkWidget* widget) {
         return GTK_IS_LABEL(widget) && gtk_widget_get_mapped(widget);
       })) {
    texts.emplace_back(gtk_label_get_text(GTK_LABEL(label)));
    EXPECT_FALSE(gtk_label_get_use_markup(GTK_LABEL(label))) << texts.back();
  }
  return texts;
}

// The mapped button of the dialog whose label reads `label`.
GtkWidget* dialog_button(ProgramWindow& program, const std::string& label) {
  for (GtkWidget* button : testing::descendants(GTK_WIDGET(program.view()), [](GtkWidget* widget) {
         return GTK_IS_BUTTON(widget) && gtk_widget_get_mapped(widget);
       })) {
    for (GtkWidget* text :
         testing::descendants(button, [](GtkWidget* widget) { return GTK_IS_LABEL(widget); })) {
      if (label == gtk_label_get_text(GTK_LABEL(text))) {
        return button;
      }
    }
  }
  return nullptr;
}

// A real click in the middle of the button, once the dialog has stopped moving.
bool click_button(ProgramWindow& program, GtkWidget* button) {
  auto middle_in_view = [&]() -> std::optional<testing::Point> {
    graphene_point_t middle{static_cast<float>(gtk_widget_get_width(button)) / 2,
                            static_cast<float>(gtk_widget_get_height(button)) / 2};
    graphene_point_t in_view;
    if (!gtk_widget_compute_point(button, GTK_WIDGET(program.view()), &middle, &in_view)) {
      return std::nullopt;
    }
    return testing::Point{in_view.x, in_view.y};
  };
  std::optional<testing::Point> before;
  std::optional<testing::Point> now = middle_in_view();
  for (int tries = 0; tries < 20 && (!before || !now || before->x != now->x || before->y != now->y);
       ++tries) {
    testing::run_for(std::chrono::milliseconds(150));
    before = now;
    now = middle_in_view();
  }
  return now && testing::click_at(program, *now);
}

struct DialogCase {
  const char* name;
  const char* call;  // sets window.got
  const char* button;
  const char* typed;  // into the prompt's field first, or nothing
  const char* page_gets;
};

void PrintTo(const DialogCase& row, std::ostream* out) {
  *out << row.name;
}

class PageDialogs : public ::testing::TestWithParam<DialogCase> {};

TEST_P(PageDialogs, AnswerReachesThePage) {
  const DialogCase& row = GetParam();
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<p>x</p>", program.primary_url("/dialogs")));
  // Later than the reply to this script, which the open dialog would hold up.
  testing::evaluate_json(program.view(), std::string("window.got = null; setTimeout(() => {") +
                                             row.call + "}, 200); return 0;");
  ASSERT_TRUE(testing::run_until([&] {
    auto labels = labels_in_view(program);
    return std::find(labels.begin(), labels.end(), kMessage) != labels.end();
  }));
  if (row.typed != nullptr) {
    auto fields = testing::descendants(GTK_WIDGET(program.view()), [](GtkWidget* widget) {
      return GTK_IS_EDITABLE(widget) && gtk_widget_get_mapped(widget);
    });
    ASSERT_FALSE(fields.empty());
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(fields.front())), "draft");
    gtk_editable_set_text(GTK_EDITABLE(fields.front()), row.typed);
  }
  // Let the dialog settle where it is drawn before it is clicked.
  testing::run_for(std::chrono::milliseconds(300));
  GtkWidget* button = nullptr;
  testing::run_until([&] {
    button = dialog_button(program, row.button);
    return button != nullptr;
  });
  if (button == nullptr) {
    for (GtkWidget* w : testing::descendants(
             GTK_WIDGET(program.view()), [](GtkWidget* widget) { return GTK_IS_BUTTON(widget); })) {
      const char* l = gtk_button_get_label(GTK_BUTTON(w));
      ADD_FAILURE() << "button " << (l ? l : "(none)") << " mapped " << gtk_widget_get_mapped(w);
    }
  }
  ASSERT_NE(button, nullptr) << row.button;
  ASSERT_TRUE(click_button(program, button));
  std::optional<std::string> got;
  ASSERT_TRUE(testing::run_until([&] {
    got = testing::evaluate_json(program.view(), "return window.got;");
    return got && *got != "null";
  }));
  EXPECT_EQ(*got, row.page_gets);
}

const char* const kConfirm = "window.got = confirm('Save <b>all</b> & close?');";
const char* const kPrompt =
    "const r = prompt('Save <b>all</b> & close?', 'draft');"
    " window.got = r === null ? 'was null' : r;";

INSTANTIATE_TEST_SUITE_P(
    Dialogs, PageDialogs,
    ::testing::Values(
        DialogCase{"confirm_ok", kConfirm, "OK", nullptr, "true"},
        DialogCase{"confirm_cancel", kConfirm, "Cancel", nullptr, "false"},
        DialogCase{"alert", "alert('Save <b>all</b> & close?'); window.got = 'closed';", "Close",
                   nullptr, "\"closed\""},
        DialogCase{"prompt_typed", kPrompt, "OK", "new <i>name</i>", "\"new <i>name</i>\""},
        DialogCase{"prompt_default", kPrompt, "OK", "draft", "\"draft\""},
        DialogCase{"prompt_cancel", kPrompt, "Cancel", "new", "\"was null\""}),
    [](const auto& row) { return std::string(row.param.name); });

// Closing the window asks a page with unsaved work first, as closing a browser tab does.
struct ClosingCase {
  const char* name;
  bool page_asks;
  const char* button;  // in the page's question, or nothing when none is expected
  bool window_closes;
};

void PrintTo(const ClosingCase& row, std::ostream* out) {
  *out << row.name;
}

class ClosingTheWindow : public ::testing::TestWithParam<ClosingCase> {};

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNIK_SLOW_UI_PROCESS 1
#endif
#endif

TEST_P(ClosingTheWindow, AsksThePageFirst) {
  const ClosingCase& row = GetParam();
#ifdef VORNIK_SLOW_UI_PROCESS
  // The engine closes a page itself when its answer to closing takes a few seconds; a
  // sanitized UI process is slow enough for that to race the question.
  if (row.page_asks) {
    GTEST_SKIP() << "timing-bound: runs in the release build";
  }
#endif
  // Outlives the window, whose destroy signal sets it.
  bool destroyed = false;
  ProgramWindow program;
  std::string html =
      "<p style='height:300px'>draft</p>"
      "<script>addEventListener('mousedown', () => { window.touched = true; });</script>";
  if (row.page_asks) {
    html +=
        "<script>addEventListener('beforeunload', e => { e.preventDefault();"
        " e.returnValue = ''; });</script>";
  }
  ASSERT_TRUE(program.load_html(html, program.primary_url("/editor")));
  // The engine asks only for a page the user has interacted with.
  ASSERT_TRUE(testing::click_at(program, testing::Point{20, 20}));
  ASSERT_TRUE(testing::run_until([&] {
    return testing::evaluate_json(program.view(), "return window.touched === true;") == "true";
  }));
  g_signal_connect(testing::main_window(program), "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                   &destroyed);
  gtk_window_close(testing::main_window(program));
  if (row.button != nullptr) {
    testing::run_for(std::chrono::milliseconds(300));
    GtkWidget* button = nullptr;
    testing::run_until([&] {
      button = dialog_button(program, row.button);
      return button != nullptr || destroyed;
    });
    ASSERT_FALSE(destroyed) << "closed without asking";
    if (button == nullptr) {
      for (GtkWidget* w : testing::descendants(GTK_WIDGET(program.view()), [](GtkWidget* widget) {
             return GTK_IS_BUTTON(widget);
           })) {
        const char* l = gtk_button_get_label(GTK_BUTTON(w));
        ADD_FAILURE() << "button " << (l ? l : "(none)");
      }
    }
    ASSERT_NE(button, nullptr) << row.button;
    ASSERT_TRUE(click_button(program, button));
  }
  // A window that stays is given a few seconds to go all the same; one that goes, as long as it
  // takes on a busy machine.
  testing::run_until([&] { return destroyed; },
                     row.window_closes ? std::chrono::seconds(20) : std::chrono::seconds(3));
  EXPECT_EQ(destroyed, row.window_closes);
  if (!destroyed) {
    EXPECT_EQ(testing::evaluate_json(program.view(), "return document.body.innerText.trim();"),
              "\"draft\"");
  }
}

INSTANTIATE_TEST_SUITE_P(Closing, ClosingTheWindow,
                         ::testing::Values(ClosingCase{"nothing_to_keep", false, nullptr, true},
                                           ClosingCase{"stay", true, "Stay on Page", false},
                                           ClosingCase{"leave", true, "Leave Page", true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vornik
