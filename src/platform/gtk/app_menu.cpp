/*
 * Turns the core's command table into GTK actions, accelerators and a menu bar, which are tied
 * together only by the action name each entry carries. Installing attaches the about data and the
 * opener to the application, then registers an action for the entries this code carries out
 * itself, each action pointing back at its table entry. When one is activated, the entry is read
 * from the action and its road picks the function to run. The window and web view are looked up at
 * that moment, so one set of actions serves whichever window is active.
 */
#include "platform/gtk/app_menu.hpp"

#include <webkit/webkit.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_context.hpp"
#include "menu/commands.hpp"
#include "menu/menu_bar.hpp"
#include "page/external_opening.hpp"
#include "page/open_in_browser.hpp"
#include "platform/gtk/accelerators.hpp"
#include "platform/gtk/find_bar.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/load_recovery.hpp"
#include "platform/gtk/print.hpp"

namespace vornik::platform::gtk {
namespace {

constexpr const char* kMenuDataKey = "vornik-menu";
constexpr const char* kCommandKey = "vornik-menu-command";
// The dot belongs to the prefix: menus and accelerators use the scoped name, while the
// application's action map holds the part after it.
constexpr std::string_view kApplicationScope = "app.";

struct MenuData {
  AboutInfo info;
  shell::AppHandle opener;
};

// Dereferences without a check, so it may only be called once install_app_menu has attached the
// data.
MenuData& menu_data(gpointer application) {
  return *static_cast<MenuData*>(g_object_get_data(G_OBJECT(application), kMenuDataKey));
}

// Null when the application has no window, which a keyboard shortcut or a late activation can
// meet; on_window checks for it before acting.
GtkWindow* active_window(gpointer application) {
  return gtk_application_get_active_window(GTK_APPLICATION(application));
}

WebKitWebView* active_view(gpointer application) {
  return window_web_view(active_window(application));
}

// The null for None makes edit do nothing, so an entry without an editing command is harmless
// there.
const char* engine_editing_command(menu::Editing editing) {
  switch (editing) {
    case menu::Editing::Undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case menu::Editing::Redo:
      return WEBKIT_EDITING_COMMAND_REDO;
    case menu::Editing::Cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case menu::Editing::Copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case menu::Editing::Paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case menu::Editing::SelectAll:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    case menu::Editing::None:
      break;
  }
  return nullptr;
}

void edit(gpointer application, menu::Editing editing) {
  WebKitWebView* view = active_view(application);
  const char* command = engine_editing_command(editing);
  if (view != nullptr && command != nullptr) {
    webkit_web_view_execute_editing_command(view, command);
  }
}

void show_about(gpointer application) {
  const AboutInfo& info = menu_data(application).info;
  gtk_show_about_dialog(active_window(application), "program-name", info.product_name.c_str(),
                        "version", info.version.c_str(), "logo-icon-name", info.icon_name.c_str(),
                        nullptr);
}

void open_in_browser(gpointer application) {
  WebKitWebView* view = active_view(application);
  // The string belongs to the view and is null until the view has an address, in which case there
  // is nothing to open.
  const char* shown = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  if (shown == nullptr) {
    return;
  }
  const shell::AppHandle& opener = menu_data(application).opener;
  // No address means the page has none to offer a browser, and the command ends quietly; otherwise
  // the address still goes through the rule for external openings.
  if (std::optional<std::string> address =
          open_in_browser_address(shown, opener.context().config)) {
    apply_external_opening_rule(opener, *address);
  }
}

void print(gpointer application) {
  if (WebKitWebView* view = active_view(application)) {
    print_page(view, active_window(application));
  }
}

// This is a request, not a destruction: a close-request handler on the window can still keep it
// open.
void close_window(GtkWindow* window) {
  gtk_window_close(window);
}

// The state is read from the window each time instead of being kept in a flag, so changes made
// through the window manager count too.
void toggle_full_screen(GtkWindow* window) {
  if (gtk_window_is_fullscreen(window)) {
    gtk_window_unfullscreen(window);
  } else {
    gtk_window_fullscreen(window);
  }
}

void minimize(GtkWindow* window) {
  gtk_window_minimize(window);
}

void toggle_maximized(GtkWindow* window) {
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

void on_window(gpointer application, void (*act)(GtkWindow*)) {
  if (GtkWindow* window = active_window(application)) {
    act(window);
  }
}

// The roads the menu carries out itself; the find bar, the page zoom and the notifications
// register the actions of theirs.
bool menu_carries_out(menu::Road road) {
  switch (road) {
    case menu::Road::FindBar:
    case menu::Road::PageZoom:
    case menu::Road::NotificationAnswer:
      return false;
    // A new road lands here and gets an action by default. If it is registered elsewhere, it must
    // join the cases above, or two actions would compete for one name.
    default:
      return true;
  }
}

void carry_out(gpointer application, const menu::CommandEntry& entry) {
  switch (entry.road) {
    case menu::Road::AboutBox:
      return show_about(application);
    case menu::Road::Quit:
      // Ends the main loop without sending the windows a close request, unlike CloseWindow.
      return g_application_quit(G_APPLICATION(application));
    case menu::Road::OpenInBrowser:
      return open_in_browser(application);
    case menu::Road::CloseWindow:
      return on_window(application, close_window);
    case menu::Road::Print:
      return print(application);
    case menu::Road::Editing:
      return edit(application, entry.editing);
    case menu::Road::Reload:
      return reload_view(active_view(application), entry.reload);
    case menu::Road::FullScreen:
      return on_window(application, toggle_full_screen);
    case menu::Road::Minimize:
      return on_window(application, minimize);
    case menu::Road::Maximize:
      return on_window(application, toggle_maximized);
    // add_actions skips these roads, so no action made here leads to them; the cases keep the
    // switch complete.
    case menu::Road::FindBar:
    case menu::Road::PageZoom:
    case menu::Road::NotificationAnswer:
      return;
  }
}

void on_activate(GSimpleAction* action, GVariant*, gpointer application) {
  const auto* entry =
      static_cast<const menu::CommandEntry*>(g_object_get_data(G_OBJECT(action), kCommandKey));
  carry_out(application, *entry);
}

// The table's entries live as long as the program, so the action can point at its own.
void add_application_action(GtkApplication* application, const menu::CommandEntry& entry) {
  // An entry named "app.x" is registered as "x", because GTK adds the scope itself when it looks
  // the name up. The caller must have checked the prefix, since substr cuts it off unseen.
  std::string name(entry.action.substr(kApplicationScope.size()));
  ObjectPtr<GSimpleAction> action(g_simple_action_new(name.c_str(), nullptr));
  // GObject data takes a mutable pointer, hence the cast; on_activate reads the entry back as
  // const and nothing writes through it.
  g_object_set_data(G_OBJECT(action.get()), kCommandKey, const_cast<menu::CommandEntry*>(&entry));
  g_signal_connect(action.get(), "activate", G_CALLBACK(on_activate), application);
  // The map takes its own reference, so the action lives on after the local pointer lets go.
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action.get()));
}

void add_actions(GtkApplication* application) {
  for (const menu::CommandEntry& entry : menu::all_commands()) {
    if (menu_carries_out(entry.road) && entry.action.starts_with(kApplicationScope)) {
      add_application_action(application, entry);
    }
  }
}

// Covers the whole table, including commands whose actions are registered elsewhere: GTK binds
// keys to an action name, and the action itself may be added later.
void set_accelerators(GtkApplication* application) {
  for (const menu::CommandEntry& entry : menu::all_commands()) {
    std::vector<std::string> keys;
    for (const menu::Shortcut& shortcut : menu::command_shortcuts(entry.command, kKeysPlatform)) {
      keys.push_back(gtk_accelerator(shortcut));
    }
    if (keys.empty()) {
      continue;
    }
    // These pointers borrow from the strings in keys, so they are collected only after that vector
    // is complete; growing it could move the strings and leave them dangling.
    std::vector<const char*> list;
    for (const std::string& key : keys) {
      list.push_back(key.c_str());
    }
    // GTK finds the end of the list by this null.
    list.push_back(nullptr);
    const std::string action(entry.action);
    gtk_application_set_accels_for_action(application, action.c_str(), list.data());
  }
}

ObjectPtr<GMenu> section_model(menu::Section section, const std::string& product_name) {
  ObjectPtr<GMenu> model(g_menu_new());
  for (menu::Command command : section) {
    const std::string label = menu::command_label(command, product_name);
    const std::string action(menu::command_entry(command).action);
    g_menu_append(model.get(), label.c_str(), action.c_str());
  }
  return model;
}

// A check item is a plain item of a stateful action: the action that owns its state ticks it.
ObjectPtr<GMenu> menu_model(const menu::Menu& shown, const std::string& product_name) {
  ObjectPtr<GMenu> model(g_menu_new());
  for (menu::Section section : shown.sections) {
    ObjectPtr<GMenu> part = section_model(section, product_name);
    // With no label, the section is set apart only by a separator.
    g_menu_append_section(model.get(), nullptr, G_MENU_MODEL(part.get()));
  }
  return model;
}

ObjectPtr<GMenu> menu_bar_model(const std::string& product_name) {
  ObjectPtr<GMenu> bar(g_menu_new());
  for (const menu::Menu& shown : menu::menu_bar()) {
    const std::string title = menu::menu_title(shown.id, product_name);
    ObjectPtr<GMenu> model = menu_model(shown, product_name);
    g_menu_append_submenu(bar.get(), title.c_str(), G_MENU_MODEL(model.get()));
  }
  return bar;
}

}  // namespace

// The data is attached first because the action handlers read it. It holds its own copy of the
// about texts, and the application deletes it when it is finalized or when the key is set again.
void install_app_menu(GtkApplication* application, const AboutInfo& about,
                      shell::AppHandle opener) {
  g_object_set_data_full(
      G_OBJECT(application), kMenuDataKey, new MenuData{about, opener},
      +[](gpointer data) { delete static_cast<MenuData*>(data); });
  add_actions(application);
  set_accelerators(application);
  ObjectPtr<GMenu> bar = menu_bar_model(about.product_name);
  gtk_application_set_menubar(application, G_MENU_MODEL(bar.get()));
}

}  // namespace vornik::platform::gtk
