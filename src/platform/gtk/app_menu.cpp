#include "platform/gtk/app_menu.hpp"

#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "config/app_context.hpp"
#include "page/external_opening.hpp"
#include "page/menu_texts.hpp"
#include "page/open_in_browser.hpp"
#include "platform/gtk/find_bar.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/load_recovery.hpp"
#include "platform/gtk/print.hpp"

namespace vornik::platform::gtk {
namespace {

GtkWindow* active_window(gpointer application) {
  return gtk_application_get_active_window(GTK_APPLICATION(application));
}

WebKitWebView* active_view(gpointer application) {
  return window_web_view(active_window(application));
}

void editing(gpointer application, const char* command) {
  if (WebKitWebView* view = active_view(application)) {
    webkit_web_view_execute_editing_command(view, command);
  }
}

struct Item {
  const char* label;
  const char* action;
};

ObjectPtr<GMenu> section(std::initializer_list<Item> items) {
  ObjectPtr<GMenu> menu(g_menu_new());
  for (const Item& item : items) {
    g_menu_append(menu.get(), item.label, item.action);
  }
  return menu;
}

void append_section(GMenu* menu, const ObjectPtr<GMenu>& part) {
  g_menu_append_section(menu, nullptr, G_MENU_MODEL(part.get()));
}

void append_submenu(GMenu* bar, const char* label, const ObjectPtr<GMenu>& menu) {
  g_menu_append_submenu(bar, label, G_MENU_MODEL(menu.get()));
}

struct MenuData {
  AboutInfo info;
  shell::AppHandle opener;
};

MenuData& menu_data(gpointer application) {
  return *static_cast<MenuData*>(g_object_get_data(G_OBJECT(application), "vornik-menu"));
}

void open_in_browser(gpointer application) {
  WebKitWebView* view = active_view(application);
  const char* shown = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  if (shown == nullptr) {
    return;
  }
  const shell::AppHandle& opener = menu_data(application).opener;
  if (std::optional<std::string> address =
          open_in_browser_address(shown, opener.context().config)) {
    apply_external_opening_rule(opener, *address);
  }
}

}  // namespace

void install_app_menu(GtkApplication* application, const AboutInfo& about,
                      shell::AppHandle opener) {
  g_object_set_data_full(
      G_OBJECT(application), "vornik-menu", new MenuData{about, opener},
      +[](gpointer data) { delete static_cast<MenuData*>(data); });

  static const GActionEntry kEntries[] = {
      {"about",
       +[](GSimpleAction*, GVariant*, gpointer app) {
         const AboutInfo& info = menu_data(app).info;
         gtk_show_about_dialog(active_window(app), "program-name", info.product_name.c_str(),
                               "version", info.version.c_str(), "logo-icon-name",
                               info.icon_name.c_str(), nullptr);
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"quit",
       +[](GSimpleAction*, GVariant*, gpointer app) { g_application_quit(G_APPLICATION(app)); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"open-in-browser",
       +[](GSimpleAction*, GVariant*, gpointer app) { open_in_browser(app); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"close-window",
       +[](GSimpleAction*, GVariant*, gpointer app) {
         if (GtkWindow* window = active_window(app)) {
           gtk_window_close(window);
         }
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"print",
       +[](GSimpleAction*, GVariant*, gpointer app) {
         if (WebKitWebView* view = active_view(app)) {
           print_page(view, active_window(app));
         }
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"undo",
       +[](GSimpleAction*, GVariant*, gpointer app) { editing(app, WEBKIT_EDITING_COMMAND_UNDO); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"redo",
       +[](GSimpleAction*, GVariant*, gpointer app) { editing(app, WEBKIT_EDITING_COMMAND_REDO); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"cut",
       +[](GSimpleAction*, GVariant*, gpointer app) { editing(app, WEBKIT_EDITING_COMMAND_CUT); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"copy",
       +[](GSimpleAction*, GVariant*, gpointer app) { editing(app, WEBKIT_EDITING_COMMAND_COPY); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"paste",
       +[](GSimpleAction*, GVariant*, gpointer app) { editing(app, WEBKIT_EDITING_COMMAND_PASTE); },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"select-all",
       +[](GSimpleAction*, GVariant*, gpointer app) {
         editing(app, WEBKIT_EDITING_COMMAND_SELECT_ALL);
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"reload",
       +[](GSimpleAction*, GVariant*, gpointer app) {
         reload_view(active_view(app), ReloadKind::Normal);
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"reload-bypass-cache",
       +[](GSimpleAction*, GVariant*, gpointer app) {
         reload_view(active_view(app), ReloadKind::BypassCache);
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"fullscreen",
       +[](GSimpleAction*, GVariant*, gpointer app) {
         if (GtkWindow* window = active_window(app)) {
           if (gtk_window_is_fullscreen(window)) {
             gtk_window_unfullscreen(window);
           } else {
             gtk_window_fullscreen(window);
           }
         }
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"minimize",
       +[](GSimpleAction*, GVariant*, gpointer app) {
         if (GtkWindow* window = active_window(app)) {
           gtk_window_minimize(window);
         }
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
      {"zoom",
       +[](GSimpleAction*, GVariant*, gpointer app) {
         if (GtkWindow* window = active_window(app)) {
           if (gtk_window_is_maximized(window)) {
             gtk_window_unmaximize(window);
           } else {
             gtk_window_maximize(window);
           }
         }
       },
       nullptr,
       nullptr,
       nullptr,
       {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(application), kEntries, G_N_ELEMENTS(kEntries),
                                  application);

  struct Accel {
    const char* action;
    const char* keys[4];
  };
  static const Accel kAccels[] = {
      {"app.quit", {"<Control>q", nullptr}},
      // With Shift: Ctrl+O is Open everywhere else, and a page is likelier to take it for its
      // own.
      {"app.open-in-browser", {"<Control><Shift>o", nullptr}},
      {"app.close-window", {"<Control>w", nullptr}},
      {"app.print", {"<Control>p", nullptr}},
      {"app.undo", {"<Control>z", nullptr}},
      {"app.redo", {"<Control><Shift>z", "<Control>y", nullptr}},
      {"app.cut", {"<Control>x", nullptr}},
      {"app.copy", {"<Control>c", nullptr}},
      {"app.paste", {"<Control>v", nullptr}},
      {"app.select-all", {"<Control>a", nullptr}},
      {"app.reload", {"<Control>r", "F5", nullptr}},
      {"app.reload-bypass-cache", {"<Control><Shift>r", nullptr}},
      {"app.fullscreen", {"F11", nullptr}},
      {"app.minimize", {"<Control>m", nullptr}},
      // The page's own find and zoom, on the window; "app.zoom" is the window's. Alt+Left and
      // Alt+Right are the window's own keys (history_keys): the engine keeps arrow keys.
      {"win.find", {"<Control>f", nullptr}},
      {"win.find-next", {"<Control>g", nullptr}},
      {"win.find-previous", {"<Control><Shift>g", nullptr}},
      {"win.page-zoom-in", {"<Control>plus", "<Control>equal", "<Control>KP_Add", nullptr}},
      {"win.page-zoom-out", {"<Control>minus", "<Control>KP_Subtract", nullptr}},
      {"win.page-zoom-reset", {"<Control>0", "<Control>KP_0", nullptr}},
  };
  for (const Accel& accel : kAccels) {
    gtk_application_set_accels_for_action(application, accel.action, accel.keys);
  }

  ObjectPtr<GMenu> bar(g_menu_new());
  ObjectPtr<GMenu> app_menu(g_menu_new());
  std::string about_label = "About " + about.product_name;
  append_section(app_menu.get(), section({{about_label.c_str(), "app.about"}}));
  append_section(app_menu.get(), section({{"Allow Notifications", "app.allow-notifications"}}));
  append_section(app_menu.get(), section({{"Quit", "app.quit"}}));
  append_submenu(bar.get(), about.product_name.c_str(), app_menu);

  ObjectPtr<GMenu> file(g_menu_new());
  const std::string open_in_browser_label(menu_texts::kOpenInBrowser);
  append_section(file.get(), section({{open_in_browser_label.c_str(), "app.open-in-browser"}}));
  append_section(file.get(), section({{"Close Window", "app.close-window"}}));
  append_submenu(bar.get(), "File", file);

  ObjectPtr<GMenu> edit(g_menu_new());
  append_section(edit.get(), section({{"Undo", "app.undo"}, {"Redo", "app.redo"}}));
  append_section(edit.get(), section({{"Cut", "app.cut"},
                                      {"Copy", "app.copy"},
                                      {"Paste", "app.paste"},
                                      {"Select All", "app.select-all"}}));
  append_section(edit.get(), section({{"Find\u2026", "win.find"}}));
  append_submenu(bar.get(), "Edit", edit);

  ObjectPtr<GMenu> view(g_menu_new());
  append_section(view.get(), section({{"Reload", "app.reload"}}));
  append_section(view.get(), section({{"Zoom In", "win.page-zoom-in"},
                                      {"Zoom Out", "win.page-zoom-out"},
                                      {"Actual Size", "win.page-zoom-reset"}}));
  append_section(view.get(), section({{"Full Screen", "app.fullscreen"}}));
  append_submenu(bar.get(), "View", view);

  ObjectPtr<GMenu> window(g_menu_new());
  append_section(window.get(), section({{"Minimize", "app.minimize"}, {"Zoom", "app.zoom"}}));
  append_section(window.get(), section({{"Close Window", "app.close-window"}}));
  append_submenu(bar.get(), "Window", window);

  append_submenu(bar.get(), "Help", ObjectPtr<GMenu>(g_menu_new()));

  gtk_application_set_menubar(application, G_MENU_MODEL(bar.get()));
}

}  // namespace vornik::platform::gtk
