// Printing from the program's window: the page's window.print() and the Print action (Ctrl+P)
// open the system's print dialog as a dialog of the main window.

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "window_driving.hpp"

namespace vornik {
namespace {

using testing::ProgramWindow;

struct SeenDialog {
  ProgramWindow* program;
  bool seen = false;
  bool transient_for_main = false;
};

// The engine runs the print dialog in a loop of its own; it is found and cancelled from a
// timer, which that loop runs too.
gboolean cancel_print_dialog(gpointer data) {
  auto* seen = static_cast<SeenDialog*>(data);
  auto dialogs = testing::other_toplevels(*seen->program, [](GtkWindow* window) {
    // The dialog's header is not on the include path of the GTK package itself.
    return std::strcmp(G_OBJECT_TYPE_NAME(window), "GtkPrintUnixDialog") == 0;
  });
  if (dialogs.empty()) {
    return G_SOURCE_CONTINUE;
  }
  GtkWindow* dialog = dialogs.front();
  seen->seen = true;
  seen->transient_for_main =
      gtk_window_get_transient_for(dialog) == testing::main_window(*seen->program);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  return G_SOURCE_REMOVE;
}

enum class Trigger { PagePrint, PrintAction };

struct PrintCase {
  const char* name;
  Trigger trigger;
};

void PrintTo(const PrintCase& row, std::ostream* out) {
  *out << row.name;
}

class PrintDialog : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintDialog, OpensAsADialogOfTheWindow) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<p>Session notes</p>", program.primary_url("/notes")));
  SeenDialog seen{&program};
  guint timer = g_timeout_add(50, cancel_print_dialog, &seen);
  switch (GetParam().trigger) {
    case Trigger::PagePrint:
      testing::evaluate_json(program.view(), "setTimeout(() => window.print(), 200); return 0;");
      break;
    case Trigger::PrintAction: {
      GtkApplication* application = gtk_window_get_application(testing::main_window(program));
      g_action_group_activate_action(G_ACTION_GROUP(application), "print", nullptr);
      break;
    }
  }
  bool shown = testing::run_until([&] { return seen.seen; }, std::chrono::seconds(20));
  if (!shown) {
    g_source_remove(timer);
  }
  ASSERT_TRUE(shown);
  EXPECT_TRUE(seen.transient_for_main);
  // The page goes on after the dialog is cancelled.
  EXPECT_EQ(testing::evaluate_json(program.view(), "return document.body.textContent;"),
            "\"Session notes\"");
}

INSTANTIATE_TEST_SUITE_P(Triggers, PrintDialog,
                         ::testing::Values(PrintCase{"window_print", Trigger::PagePrint},
                                           PrintCase{"print_action", Trigger::PrintAction}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PrintDialog, PrintActionIsOnCtrlP) {
  ProgramWindow program;
  GtkApplication* application = gtk_window_get_application(testing::main_window(program));
  char** accels = gtk_application_get_accels_for_action(application, "app.print");
  ASSERT_NE(accels[0], nullptr);
  EXPECT_STREQ(accels[0], "<Control>p");
  g_strfreev(accels);
}

}  // namespace
}  // namespace vornik
