/*
 * Sends input to the main window by running xdotool in a shell, and reads dialogs, menus and page
 * state inside the process through GTK and page scripts. A click on an element goes from selector
 * to centre in the view, then to window coordinates, then to the X window id that xdotool is
 * given. Input functions call run_for for 100 ms afterwards, giving this same process time to
 * handle the events. Waiting functions poll through run_until. Returned windows and widgets carry
 * no reference for the caller to release.
 */
#include "window_driving.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/webkit_helpers.hpp"

namespace vornik::testing {
namespace {

// Makes the text one shell word. Inside single quotes the shell expands nothing, and a single
// quote cannot be escaped there, so it closes the quotes, adds an escaped one and reopens them:
// it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

// The view must already sit in a window, as its root is cast to one.
GtkWindow* main_window(ProgramWindow& program) {
  return GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(program.view())));
}

// The rectangle is measured from the viewport's corner, so a box with left 10 and width 100 gives
// x 60, and an element scrolled out of sight gives a point outside the view. dump() turns the
// selector into a quoted script string, so quotes within it are harmless to the script.
std::optional<Point> element_centre(WebKitWebView* view, const std::string& selector) {
  auto json =
      evaluate_json(view, "const e = document.querySelector(" + nlohmann::json(selector).dump() +
                              "); if (!e) return null; const r = e.getBoundingClientRect();"
                              " return [r.left + r.width / 2, r.top + r.height / 2];");
  if (!json) {
    return std::nullopt;
  }
  // With false, malformed text gives a discarded value in place of an exception. That value, like
  // the null for a missing element, is not an array and ends as nullopt.
  auto value = nlohmann::json::parse(*json, nullptr, false);
  if (!value.is_array() || value.size() != 2) {
    return std::nullopt;
  }
  return Point{value[0].get<double>(), value[1].get<double>()};
}

bool click_at(ProgramWindow& program, Point point, int button) {
  GtkWindow* window = main_window(program);
  graphene_point_t inside{static_cast<float>(point.x), static_cast<float>(point.y)};
  graphene_point_t at;
  // Adds the view's offset in the window: with the view 40 below the top, (60, 20) becomes (60,
  // 60). It fails when the two widgets share no ancestor.
  if (!gtk_widget_compute_point(GTK_WIDGET(program.view()), GTK_WIDGET(window), &inside, &at)) {
    return false;
  }
  unsigned long xid = x11_window_id(window);
  if (xid == 0) {
    return false;
  }
  // --window makes the coordinates relative to that window. The casts drop fractions, so 60.7 is
  // sent as 60.
  std::string command = "xdotool mousemove --window " + std::to_string(xid) + " " +
                        std::to_string(static_cast<int>(at.x)) + " " +
                        std::to_string(static_cast<int>(at.y)) + " click " + std::to_string(button);
  bool ok = std::system(command.c_str()) == 0;
  run_for(std::chrono::milliseconds(100));
  return ok;
}

bool click_element(ProgramWindow& program, const std::string& selector, int button) {
  auto centre = element_centre(program.view(), selector);
  return centre && click_at(program, *centre, button);
}

// `keys` enters the command as it stands, so spaces separate several keys. --sync waits for the
// focus to arrive, and && sends nothing if focusing fails.
bool press_keys(ProgramWindow& program, const std::string& keys) {
  std::string window = std::to_string(x11_window_id(main_window(program)));
  bool ok =
      std::system(("xdotool windowfocus --sync " + window + " && xdotool key --delay 30 " + keys)
                      .c_str()) == 0;
  run_for(std::chrono::milliseconds(100));
  return ok;
}

bool type_text(ProgramWindow& program, const std::string& text) {
  std::string window = std::to_string(x11_window_id(main_window(program)));
  bool ok = std::system(("xdotool windowfocus --sync " + window + " && xdotool type --delay 30 " +
                         quoted(text))
                            .c_str()) == 0;
  run_for(std::chrono::milliseconds(100));
  return ok;
}

std::vector<GtkWindow*> other_toplevels(ProgramWindow& program,
                                        const std::function<bool(GtkWindow*)>& matches) {
  std::vector<GtkWindow*> found;
  GtkWindow* main = main_window(program);
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    // The list hands out a reference, released below once the window has been looked at; GTK keeps
    // its own while the window is open.
    auto* window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
    if (window != main && matches(window)) {
      found.push_back(window);
    }
    g_object_unref(window);
  }
  return found;
}

GtkWindow* wait_for_toplevel(ProgramWindow& program,
                             const std::function<bool(GtkWindow*)>& matches) {
  GtkWindow* found = nullptr;
  run_until([&] {
    auto windows = other_toplevels(program, matches);
    // Set afresh on each poll, so after a timeout it is null. With several matches the first in
    // GTK's list wins.
    found = windows.empty() ? nullptr : windows.front();
    return found != nullptr;
  });
  return found;
}

std::vector<GtkWidget*> descendants(GtkWidget* root,
                                    const std::function<bool(GtkWidget*)>& matches) {
  std::vector<GtkWidget*> found;
  if (matches(root)) {
    found.push_back(root);
  }
  for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    // Children are searched even when their parent matched, so nested matches are returned too,
    // the outer one first.
    for (GtkWidget* widget : descendants(child, matches)) {
      found.push_back(widget);
    }
  }
  return found;
}

std::vector<std::string> menu_labels(GMenuModel* menu) {
  std::vector<std::string> out;
  for (int i = 0; i < g_menu_model_get_n_items(menu); ++i) {
    // A section item adds its contents in place, and its own label is passed over. A submenu is
    // not entered; just its label is listed.
    if (GMenuModel* section = g_menu_model_get_item_link(menu, i, G_MENU_LINK_SECTION)) {
      for (const auto& label : menu_labels(section)) {
        out.push_back(label);
      }
      g_object_unref(section);
      continue;
    }
    char* label = nullptr;
    // The "s" format yields a copy to be freed. Items without a label add nothing.
    if (g_menu_model_get_item_attribute(menu, i, G_MENU_ATTRIBUTE_LABEL, "s", &label)) {
      out.emplace_back(label);
      g_free(label);
    }
  }
  return out;
}

std::optional<std::string> page_got(ProgramWindow& program) {
  std::optional<std::string> got;
  run_until([&] {
    got = evaluate_json(program.view(), "return window.got;");
    // "null" is the JSON text of a value the page has not set yet. If the wait runs out, the last
    // reading is returned, which may be that text or empty.
    return got && *got != "null";
  });
  return got;
}

bool is_question(GtkWindow* window) {
  return GTK_IS_MESSAGE_DIALOG(window);
}

std::string question_text(GtkWindow* dialog) {
  char* text = nullptr;
  // The property is copied out, so it is freed after the conversion; null becomes an empty string.
  g_object_get(dialog, "text", &text, nullptr);
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

namespace {

std::vector<GtkWidget*> buttons_of(GtkWindow* dialog) {
  return descendants(GTK_WIDGET(dialog), [](GtkWidget* widget) {
    // Buttons without a label, such as icon ones, are left out, so callers can build strings from
    // the label without a null check.
    return GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) != nullptr;
  });
}

}  // namespace

std::vector<std::string> button_labels(GtkWindow* dialog) {
  std::vector<std::string> labels;
  for (GtkWidget* button : buttons_of(dialog)) {
    labels.emplace_back(gtk_button_get_label(GTK_BUTTON(button)));
  }
  return labels;
}

bool press_button(GtkWindow* dialog, const std::string& label) {
  for (GtkWidget* button : buttons_of(dialog)) {
    if (label == gtk_button_get_label(GTK_BUTTON(button))) {
      // Handlers run within this call and may close the dialog, so the loop is left at once.
      // Labels compare exactly, including any mnemonic underscore.
      g_signal_emit_by_name(button, "clicked");
      return true;
    }
  }
  return false;
}

}  // namespace vornik::testing
