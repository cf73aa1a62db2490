#pragma once

// Driving the program's window as a user does: the pointer and keyboard through the X server,
// and the dialogs it opens found among GTK's toplevel windows.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/program_window.hpp"
#include "webkit/page_script/x11_window.hpp"

namespace vornik::testing {

GtkWindow* main_window(ProgramWindow& program);

struct Point {
  double x;
  double y;
};

// The centre of the first element that matches, in the view's coordinates.
std::optional<Point> element_centre(WebKitWebView* view, const std::string& selector);
// A real click (button 1 primary, 3 secondary) at a point of the view.
bool click_at(ProgramWindow& program, Point point, int button = 1);
bool click_element(ProgramWindow& program, const std::string& selector, int button = 1);
// Real key presses ("Return", "Escape", "ctrl+p") and typing, to the main window.
bool press_keys(ProgramWindow& program, const std::string& keys);
bool type_text(ProgramWindow& program, const std::string& text);

// The toplevel windows other than the main one that match.
std::vector<GtkWindow*> other_toplevels(ProgramWindow& program,
                                        const std::function<bool(GtkWindow*)>& matches);
// Waits for one of them.
GtkWindow* wait_for_toplevel(ProgramWindow& program,
                             const std::function<bool(GtkWindow*)>& matches);

// The widgets under `root` (itself included) that match, depth first.
std::vector<GtkWidget*> descendants(GtkWidget* root,
                                    const std::function<bool(GtkWidget*)>& matches);

// The program's questions (a permission request's, say) are message dialogs.
bool is_question(GtkWindow* window);
std::string question_text(GtkWindow* dialog);
// The labels of the dialog's buttons, in order.
std::vector<std::string> button_labels(GtkWindow* dialog);
// Clicks the dialog's button with this label, as the user would; false when it has none.
bool press_button(GtkWindow* dialog, const std::string& label);

// The labels of a menu model, sections flattened.
std::vector<std::string> menu_labels(GMenuModel* menu);

// What the page put in window.got, once it is there (JSON).
std::optional<std::string> page_got(ProgramWindow& program);

}  // namespace vornik::testing
