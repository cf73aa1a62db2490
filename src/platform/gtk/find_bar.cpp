/*
 * Puts a search bar above the web view and connects it to WebKit's find controller. Events from
 * the entry, the buttons, the window's actions and the controller all go to a FindSession, which
 * decides what should happen and returns a FindAnswer; apply carries that out on the bar, the
 * engine, the status label and the focus. Search results come back later as signals and take the
 * same path. The FindBar that ties these together belongs to the window and is deleted with it.
 */
#include "platform/gtk/find_bar.hpp"

#include "platform/gtk/gobject_ptr.hpp"

#include <string>

#include "browsing/browsing_texts.hpp"
#include "browsing/find_session.hpp"

namespace vornik::platform::gtk {
namespace {

// Set on the box that add_find_bar returns and read back by window_web_view.
constexpr const char* kViewKey = "vornik-web-view";

// The view and the finder are held by reference. The widgets and actions are plain pointers, kept
// alive by the window's widget tree and its action map.
struct FindBar {
  ObjectPtr<WebKitWebView> view;
  ObjectPtr<WebKitFindController> finder;
  GtkSearchBar* bar;
  GtkEditable* entry;
  GtkLabel* status;
  // Null until add_actions has run, so show must not be called before that.
  GSimpleAction* next_action;
  GSimpleAction* previous_action;
  FindSession session;
};

FindBar* bar_of(gpointer data) {
  return static_cast<FindBar*>(data);
}

std::string entry_text(FindBar* find) {
  return gtk_editable_get_text(find->entry);
}

// Moving between matches is switched on and off through the two actions; the arrow buttons are not
// tied to them and stay clickable.
void show(FindBar* find, const FindBarView& view) {
  gtk_label_set_text(find->status, view.status.c_str());
  g_simple_action_set_enabled(find->next_action, view.can_move);
  g_simple_action_set_enabled(find->previous_action, view.can_move);
}

guint32 engine_options(const FindOptions& options) {
  guint32 flags = WEBKIT_FIND_OPTIONS_NONE;
  if (options.case_insensitive) {
    flags |= WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE;
  }
  if (options.wrap_around) {
    flags |= WEBKIT_FIND_OPTIONS_WRAP_AROUND;
  }
  return flags;
}

// Returns without waiting for a result: a search reports through on_found or on_not_found, which
// feed the session again.
void call_engine(FindBar* find, const FindEngineCall& call) {
  WebKitFindController* finder = find->finder.get();
  switch (call.kind) {
    case FindEngineCall::Kind::Nothing:
      return;
    case FindEngineCall::Kind::Search:
      webkit_find_controller_search(finder, call.text.c_str(), engine_options(call.options),
                                    static_cast<guint>(call.options.most_matches));
      return;
    case FindEngineCall::Kind::Next:
      webkit_find_controller_search_next(finder);
      return;
    case FindEngineCall::Kind::Previous:
      webkit_find_controller_search_previous(finder);
      return;
    case FindEngineCall::Kind::Finish:
      webkit_find_controller_search_finish(finder);
      return;
  }
}

void change_bar(FindBar* find, FindAnswer::BarChange change) {
  if (change == FindAnswer::BarChange::Open) {
    // Changing the mode emits the notify signal, so on_search_mode runs a nested apply before this
    // call returns.
    gtk_search_bar_set_search_mode(find->bar, TRUE);
    gtk_widget_grab_focus(GTK_WIDGET(find->entry));
    // Selects the whole text, -1 standing for its end, so that typing replaces the last search.
    gtk_editable_select_region(find->entry, 0, -1);
  } else if (change == FindAnswer::BarChange::Close) {
    gtk_search_bar_set_search_mode(find->bar, FALSE);
  }
}

// In this order: the bar opens before its first search is asked for.
void apply(FindBar* find, const FindAnswer& answer) {
  change_bar(find, answer.change);
  call_engine(find, answer.engine);
  // Without a new bar state the label and the actions stay as they are.
  if (answer.bar) {
    show(find, *answer.bar);
  }
  // Focus goes to the page only while the view is on screen.
  if (answer.page_takes_keys && gtk_widget_get_mapped(GTK_WIDGET(find->view.get()))) {
    gtk_widget_grab_focus(GTK_WIDGET(find->view.get()));
  }
}

// Shared by the button, the window action and the entry's own signal. The entry's present text
// goes along, as the session may not have heard of the latest typing yet.
void next(FindBar* find) {
  apply(find, find->session.next(entry_text(find)));
}

void previous(FindBar* find) {
  apply(find, find->session.previous(entry_text(find)));
}

gboolean on_entry_key(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                      gpointer data) {
  FindBar* find = bar_of(data);
  // Return, the keypad's Enter and ISO Enter count alike; every other key reaches the session as
  // Other.
  bool enter =
      keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
  FindAnswer answer = find->session.key_pressed(enter ? FindKey::Enter : FindKey::Other,
                                                (state & GDK_SHIFT_MASK) != 0, entry_text(find));
  apply(find, answer);
  // True stops the key here, false lets it go on to the entry.
  return answer.taken;
}

void on_found(WebKitFindController*, guint match_count, gpointer data) {
  apply(bar_of(data), bar_of(data)->session.found(match_count));
}

void on_not_found(WebKitFindController*, gpointer data) {
  apply(bar_of(data), bar_of(data)->session.not_found());
}

// Runs for every change of the mode, whether it came from the bar's close button or from
// change_bar, so the session learns of closings it did not order.
void on_search_mode(GObject*, GParamSpec*, gpointer data) {
  FindBar* find = bar_of(data);
  apply(find, find->session.shown(gtk_search_bar_get_search_mode(find->bar)));
}

// Wraps a plain function on the FindBar in the signature of the button's signal; the function is
// fixed at compile time, which leaves the data pointer free for the FindBar.
template <void (*Do)(FindBar*)>
void on_clicked(GtkButton*, gpointer data) {
  Do(bar_of(data));
}

template <void (*Do)(FindBar*)>
void on_activate(GSimpleAction*, GVariant*, gpointer data) {
  Do(bar_of(data));
}

GtkWidget* icon_button(const char* icon, std::string_view tooltip, GCallback clicked,
                       FindBar* find) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon);
  // A string_view need not end in a null, so it is copied into a string for GTK.
  gtk_widget_set_tooltip_text(button, std::string(tooltip).c_str());
  // A click on an arrow leaves the focus where it was, so the user can go on typing in the entry.
  gtk_widget_set_focus_on_click(button, FALSE);
  g_signal_connect(button, "clicked", clicked, find);
  return button;
}

GtkWidget* make_row(FindBar* find) {
  GtkWidget* entry = gtk_search_entry_new();
  find->entry = GTK_EDITABLE(entry);
  // Passed on as a C string without a copy, so this text must be null-terminated.
  g_object_set(entry, "placeholder-text", kFindPlaceholderText.data(), nullptr);
  gtk_widget_set_size_request(entry, 260, -1);
  GtkWidget* status = gtk_label_new("");
  find->status = GTK_LABEL(status);
  gtk_widget_set_name(status, "vornik-find-status");
  gtk_widget_add_css_class(status, "dim-label");
  // A fixed minimum width keeps the row from shifting as short status texts change.
  gtk_label_set_width_chars(find->status, 10);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_append(GTK_BOX(row), entry);
  gtk_box_append(GTK_BOX(row), status);
  gtk_box_append(GTK_BOX(row), icon_button("go-up-symbolic", kPreviousMatchText,
                                           G_CALLBACK(on_clicked<previous>), find));
  gtk_box_append(GTK_BOX(row), icon_button("go-down-symbolic", kNextMatchText,
                                           G_CALLBACK(on_clicked<next>), find));
  return row;
}

void listen_to_entry(FindBar* find) {
  GtkWidget* entry = GTK_WIDGET(find->entry);
  // GtkSearchEntry sends this a short while after the typing stops, not at each key.
  g_signal_connect(entry, "search-changed", G_CALLBACK(+[](GtkSearchEntry*, gpointer data) {
                     FindBar* bar = bar_of(data);
                     apply(bar, bar->session.text_changed(entry_text(bar)));
                   }),
                   find);
  g_signal_connect(entry, "next-match",
                   G_CALLBACK(+[](GtkSearchEntry*, gpointer data) { next(bar_of(data)); }), find);
  g_signal_connect(entry, "previous-match",
                   G_CALLBACK(+[](GtkSearchEntry*, gpointer data) { previous(bar_of(data)); }),
                   find);
  // The entry sends this on Escape.
  g_signal_connect(entry, "stop-search", G_CALLBACK(+[](GtkSearchEntry*, gpointer data) {
                     apply(bar_of(data), bar_of(data)->session.close());
                   }),
                   find);
  // Ahead of the entry, which would take Enter as its own.
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(on_entry_key), find);
  gtk_widget_add_controller(entry, keys);
}

GSimpleAction* add_action(GtkApplicationWindow* window, const char* name, GCallback activate,
                          FindBar* find) {
  // The null type means the action takes no parameter.
  ObjectPtr<GSimpleAction> action(g_simple_action_new(name, nullptr));
  g_signal_connect(action.get(), "activate", activate, find);
  g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(action.get()));
  // The window's action map keeps it alive from here.
  return G_SIMPLE_ACTION(g_action_map_lookup_action(G_ACTION_MAP(window), name));
}

void open(FindBar* find) {
  apply(find, find->session.open(entry_text(find)));
}

void add_actions(GtkApplicationWindow* window, FindBar* find) {
  // The returned pointer is not kept, since opening the bar is never disabled.
  add_action(window, "find", G_CALLBACK(on_activate<open>), find);
  find->next_action = add_action(window, "find-next", G_CALLBACK(on_activate<next>), find);
  find->previous_action =
      add_action(window, "find-previous", G_CALLBACK(on_activate<previous>), find);
}

}  // namespace

// Returns a box with the bar above the view, for the caller to place as the window's direct child;
// window_web_view looks only there. Call it once per window: a second call would replace the
// stored FindBar and delete the first while its widgets still point to it.
GtkWidget* add_find_bar(GtkApplicationWindow* window, WebKitWebView* view) {
  auto* find = new FindBar{};
  find->view.reset(WEBKIT_WEB_VIEW(g_object_ref(view)));
  find->finder.reset(
      WEBKIT_FIND_CONTROLLER(g_object_ref(webkit_web_view_get_find_controller(view))));

  GtkWidget* bar = gtk_search_bar_new();
  find->bar = GTK_SEARCH_BAR(bar);
  gtk_search_bar_set_child(find->bar, make_row(find));
  gtk_search_bar_set_show_close_button(find->bar, TRUE);
  gtk_search_bar_connect_entry(find->bar, find->entry);

  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(content), bar);
  gtk_box_append(GTK_BOX(content), GTK_WIDGET(view));
  // Stored without a reference, which is enough while the view remains a child of this box.
  g_object_set_data(G_OBJECT(content), kViewKey, view);
  // The window's actions reach it until the window itself goes.
  g_object_set_data_full(
      G_OBJECT(window), "vornik-find-bar", find, +[](gpointer data) {
        // The controller belongs to the view and can outlive the window's data; without this, a
        // late search result would reach a deleted FindBar.
        g_signal_handlers_disconnect_by_data(bar_of(data)->finder.get(), data);
        delete bar_of(data);
      });

  listen_to_entry(find);
  g_signal_connect(bar, "notify::search-mode-enabled", G_CALLBACK(on_search_mode), find);
  g_signal_connect(find->finder.get(), "found-text", G_CALLBACK(on_found), find);
  g_signal_connect(find->finder.get(), "failed-to-find-text", G_CALLBACK(on_not_found), find);
  add_actions(window, find);
  // Last, because it sets the state of the actions that add_actions has just stored.
  show(find, find->session.view());
  return content;
}

WebKitWebView* window_web_view(GtkWindow* window) {
  // A null window, a window without a child and a child without the key all end in null.
  GtkWidget* child = window != nullptr ? gtk_window_get_child(window) : nullptr;
  gpointer view = child != nullptr ? g_object_get_data(G_OBJECT(child), kViewKey) : nullptr;
  return view != nullptr ? WEBKIT_WEB_VIEW(view) : nullptr;
}

}  // namespace vornik::platform::gtk
