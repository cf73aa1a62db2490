/*
 * Works out the centre of the web view in its toplevel window's coordinates and has xdotool move
 * the pointer there and press button 1, so the page gets the click as X input, not as a script
 * event.
 */
#include "real_click.hpp"

#include <cstdlib>
#include <string>

#include "platform/gtk/gtk_web_window.hpp"
#include "x11_window.hpp"

namespace vornik::testing {

bool real_click(ProgramWindow& program) {
  auto* window = static_cast<platform::gtk::GtkWebWindow*>(program.shell().window("main"));
  GtkWidget* view = GTK_WIDGET(window->web_view());
  graphene_point_t inside;
  inside.x = static_cast<float>(gtk_widget_get_width(view)) / 2;
  inside.y = static_cast<float>(gtk_widget_get_height(view)) / 2;
  graphene_point_t at;
  if (!gtk_widget_compute_point(view, GTK_WIDGET(window->gtk_window()), &inside, &at)) {
    return false;
  }
  unsigned long xid = x11_window_id(window->gtk_window());
  if (xid == 0) {
    return false;
  }
  std::string command = "xdotool mousemove --window " + std::to_string(xid) + " " +
                        std::to_string(static_cast<int>(at.x)) + " " +
                        std::to_string(static_cast<int>(at.y)) + " click 1";
  // Only exit status 0 counts, so a missing xdotool also gives false.
  return std::system(command.c_str()) == 0;
}

}  // namespace vornik::testing
