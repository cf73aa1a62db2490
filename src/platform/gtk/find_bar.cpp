/*
 * Puts a search bar above a web view and drives WebKit's find controller from it. One FindBar on
 * the heap, owned by the window's object data, is the state that the handlers and actions share.
 * Typing leads to search(), which only sends the request; the answer comes later through on_found
 * or on_not_found, which set the match position and refresh the label and the move actions. move()
 * steps the engine and the local position side by side. However the bar is closed, on_search_mode
 * ends the search.
 */
#include "platform/gtk/find_bar.hpp"

#include "platform/gtk/gobject_ptr.hpp"

#include <string>

#include "browsing/browsing_texts.hpp"
#include "browsing/find_matches.hpp"

namespace vornik::platform::gtk {
namespace {

// The content box stores the view under this key and window_web_view reads it back, so both must
// use the same one.
constexpr const char* kViewKey = "vornik-web-view";
constexpr guint32 kFindOptions =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

// The view and its finder are held by references of their own. The widget and action pointers are
// borrowed: the widget tree and the window's action map own those.
struct FindBar {
  ObjectPtr<WebKitWebView> view;
  ObjectPtr<WebKitFindController> finder;
  GtkSearchBar* bar;
  GtkEditable* entry;
  GtkLabel* status;
  GSimpleAction* next_action;
  GSimpleAction* previous_action;
  FindMatches matches;
  // The text the engine was last asked to find, and whether its first answer is still to come.
  std::string searched;
  bool awaiting_first = false;
};

void show_status(FindBar* find) {
  gtk_label_set_text(find->status, find_status_text(find->matches).c_str());
  // The same two kinds that move() lets through; a change to one test needs the same change in the
  // other.
  bool movable = find->matches.kind == FindMatches::Kind::Counted ||
                 find->matches.kind == FindMatches::Kind::TooMany;
  g_simple_action_set_enabled(find->next_action, movable);
  g_simple_action_set_enabled(find->previous_action, movable);
}

// Until the answer arrives, the label and `matches` still show the search before.
void search(FindBar* find) {
  std::string text = gtk_editable_get_text(find->entry);
  // Noted for empty text too, so that move() does not take an empty entry for text still to be
  // searched.
  find->searched = text;
  if (text.empty()) {
    webkit_find_controller_search_finish(find->finder.get());
    find->matches = FindMatches{};
    // A found-text that comes late for the text just deleted is then ignored by on_found.
    find->awaiting_first = false;
    show_status(find);
    return;
  }
  find->awaiting_first = true;
  // One more than is counted, so that the engine tells "more" apart from "exactly".
  webkit_find_controller_search(find->finder.get(), text.c_str(), kFindOptions,
                                kMostCountedMatches + 1);
}

void move(FindBar* find, bool forwards) {
  // Closing clears `searched`, so any text still in the entry would differ from it and start a
  // search behind a closed bar.
  if (!gtk_search_bar_get_search_mode(find->bar)) {
    return;
  }
  // Enter before the typing pause ended searches for what is there now.
  if (find->searched != gtk_editable_get_text(find->entry)) {
    // The new search selects a match by itself, so this press does not step as well: with "ca"
    // searched and "cat" typed, the first Enter finds "cat" and a later one moves on.
    search(find);
    return;
  }
  if (find->matches.kind != FindMatches::Kind::Counted &&
      find->matches.kind != FindMatches::Kind::TooMany) {
    return;
  }
  // on_found ignores the engine's answer to a step, so the position is worked out here. The engine
  // wraps at the ends of the page, and next_of and previous_of have to keep pace with that.
  if (forwards) {
    webkit_find_controller_search_next(find->finder.get());
    find->matches = next_of(find->matches);
  } else {
    webkit_find_controller_search_previous(find->finder.get());
    find->matches = previous_of(find->matches);
  }
  show_status(find);
}

// Turns the engine's count into one that first_of can take. With a limit of N, a count of N stays
// N, while N + 1 and G_MAXUINT both become N + 1. The comparison is unsigned and comes before the
// cast, which would turn G_MAXUINT into -1.
int counted(guint match_count) {
  // G_MAXUINT: more than the most it was asked to count.
  return match_count > static_cast<guint>(kMostCountedMatches) ? kMostCountedMatches + 1
                                                               : static_cast<int>(match_count);
}

void on_found(WebKitFindController*, guint match_count, gpointer data) {
  auto* find = static_cast<FindBar*>(data);
  // Only a new search counts: after a move to the next or previous match the engine reports
  // one match, the one it moved to.
  if (!find->awaiting_first) {
    return;
  }
  // Later reports are steps until search() sets this again. With 3 matches the first report is 3;
  // the report after a step is 1 and would wrongly replace the total.
  find->awaiting_first = false;
  find->matches = first_of(counted(match_count));
  show_status(find);
}

// Does not look at awaiting_first: a failure carries no count that could be misread, so it means
// zero matches for a new search and a step alike.
void on_not_found(WebKitFindController*, gpointer data) {
  auto* find = static_cast<FindBar*>(data);
  find->awaiting_first = false;
  find->matches = first_of(0);
  show_status(find);
}

// Hangs on the bar's property, so the close button, Escape and code that turns the mode off all
// come through here. Opening needs nothing, as open() does that work.
void on_search_mode(GObject*, GParamSpec*, gpointer data) {
  auto* find = static_cast<FindBar*>(data);
  if (gtk_search_bar_get_search_mode(find->bar)) {
    return;
  }
  // Closed: no highlight stays behind, and the keys go back to the page.
  webkit_find_controller_search_finish(find->finder.get());
  find->matches = FindMatches{};
  find->searched.clear();
  find->awaiting_first = false;
  show_status(find);
  // A view that is not on screen, as in a window being hidden, is not given the focus.
  if (gtk_widget_get_mapped(GTK_WIDGET(find->view.get()))) {
    gtk_widget_grab_focus(GTK_WIDGET(find->view.get()));
  }
}

void open(FindBar* find) {
  // Read before the mode is set, since afterwards it would be true in every case.
  bool was_open = gtk_search_bar_get_search_mode(find->bar);
  gtk_search_bar_set_search_mode(find->bar, TRUE);
  gtk_widget_grab_focus(GTK_WIDGET(find->entry));
  // Selects to the end (-1), so that typing replaces the old text.
  gtk_editable_select_region(find->entry, 0, -1);
  // Closing ended the search, so text left in the entry has to be searched again. A bar that was
  // open keeps its search and its position.
  if (!was_open && *gtk_editable_get_text(find->entry) != '\0') {
    search(find);
  }
}

// Makes Shift+Enter go to the previous match. Other keys pass on, plain Enter among them, which
// the entry then reports as "activate".
gboolean on_entry_key(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                      gpointer data) {
  bool enter =
      keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
  if (!enter || (state & GDK_SHIFT_MASK) == 0) {
    return FALSE;
  }
  move(static_cast<FindBar*>(data), false);
  // Stops the key here; otherwise the entry could also act on it and step forwards again.
  return TRUE;
}

GSimpleAction* add_action(GtkApplicationWindow* window, const char* name, GCallback activate,
                          FindBar* find) {
  ObjectPtr<GSimpleAction> action(g_simple_action_new(name, nullptr));
  g_signal_connect(action.get(), "activate", activate, find);
  g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(action.get()));
  // The window's action map keeps it alive from here.
  return G_SIMPLE_ACTION(g_action_map_lookup_action(G_ACTION_MAP(window), name));
}

GtkWidget* icon_button(const char* icon, const char* tooltip, GCallback clicked, FindBar* find) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon);
  gtk_widget_set_tooltip_text(button, tooltip);
  // Keeps the focus in the entry after a click, so that typing and Enter go on working there.
  gtk_widget_set_focus_on_click(button, FALSE);
  g_signal_connect(button, "clicked", clicked, find);
  return button;
}

}  // namespace

// To be called once for a window, with a view that has no parent yet: a second call would replace
// the window's data and free the state that the first bar's handlers use.
GtkWidget* add_find_bar(GtkApplicationWindow* window, WebKitWebView* view) {
  auto* find = new FindBar{};
  find->view.reset(WEBKIT_WEB_VIEW(g_object_ref(view)));
  find->finder.reset(
      WEBKIT_FIND_CONTROLLER(g_object_ref(webkit_web_view_get_find_controller(view))));

  GtkWidget* entry = gtk_search_entry_new();
  find->entry = GTK_EDITABLE(entry);
  g_object_set(entry, "placeholder-text", kFindPlaceholderText.data(), nullptr);
  gtk_widget_set_size_request(entry, 260, -1);
  GtkWidget* status = gtk_label_new("");
  find->status = GTK_LABEL(status);
  gtk_widget_set_name(status, "vornik-find-status");
  gtk_widget_add_css_class(status, "dim-label");
  // Reserves room so that short texts of differing length do not shift the buttons.
  gtk_label_set_width_chars(find->status, 10);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_append(GTK_BOX(row), entry);
  gtk_box_append(GTK_BOX(row), status);
  gtk_box_append(GTK_BOX(row), icon_button("go-up-symbolic", "Previous Match",
                                           G_CALLBACK(+[](GtkButton*, gpointer data) {
                                             move(static_cast<FindBar*>(data), false);
                                           }),
                                           find));
  gtk_box_append(GTK_BOX(row), icon_button("go-down-symbolic", "Next Match",
                                           G_CALLBACK(+[](GtkButton*, gpointer data) {
                                             move(static_cast<FindBar*>(data), true);
                                           }),
                                           find));

  GtkWidget* bar = gtk_search_bar_new();
  find->bar = GTK_SEARCH_BAR(bar);
  gtk_search_bar_set_child(find->bar, row);
  gtk_search_bar_set_show_close_button(find->bar, TRUE);
  // The entry sits inside a box, not directly in the bar, so the bar has to be told of it.
  gtk_search_bar_connect_entry(find->bar, find->entry);

  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(content), bar);
  gtk_box_append(GTK_BOX(content), GTK_WIDGET(view));
  g_object_set_data(G_OBJECT(content), kViewKey, view);
  // The window's actions reach it until the window itself goes.
  g_object_set_data_full(
      G_OBJECT(window), "vornik-find-bar", find, +[](gpointer data) {
        auto* bar_state = static_cast<FindBar*>(data);
        // The finder can outlive this state if the view is held elsewhere, so its handlers go
        // before their data is freed.
        g_signal_handlers_disconnect_by_data(bar_state->finder.get(), bar_state);
        delete bar_state;
      });

  // GtkSearchEntry emits this after a short pause in typing, not for each key.
  g_signal_connect(entry, "search-changed", G_CALLBACK(+[](GtkSearchEntry*, gpointer data) {
                     search(static_cast<FindBar*>(data));
                   }),
                   find);
  g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkSearchEntry*, gpointer data) {
                     move(static_cast<FindBar*>(data), true);
                   }),
                   find);
  g_signal_connect(entry, "next-match", G_CALLBACK(+[](GtkSearchEntry*, gpointer data) {
                     move(static_cast<FindBar*>(data), true);
                   }),
                   find);
  g_signal_connect(entry, "previous-match", G_CALLBACK(+[](GtkSearchEntry*, gpointer data) {
                     move(static_cast<FindBar*>(data), false);
                   }),
                   find);
  // Escape in the entry only turns the mode off; the clearing up follows in on_search_mode.
  g_signal_connect(entry, "stop-search", G_CALLBACK(+[](GtkSearchEntry*, gpointer data) {
                     gtk_search_bar_set_search_mode(static_cast<FindBar*>(data)->bar, FALSE);
                   }),
                   find);
  GtkEventController* keys = gtk_event_controller_key_new();
  // Capture lets the handler see Enter before the text widget inside the entry uses it.
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(on_entry_key), find);
  gtk_widget_add_controller(entry, keys);
  g_signal_connect(bar, "notify::search-mode-enabled", G_CALLBACK(on_search_mode), find);
  g_signal_connect(find->finder.get(), "found-text", G_CALLBACK(on_found), find);
  g_signal_connect(find->finder.get(), "failed-to-find-text", G_CALLBACK(on_not_found), find);

  add_action(window, "find", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
               open(static_cast<FindBar*>(data));
             }),
             find);
  find->next_action =
      add_action(window, "find-next", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                   move(static_cast<FindBar*>(data), true);
                 }),
                 find);
  find->previous_action =
      add_action(window, "find-previous", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                   move(static_cast<FindBar*>(data), false);
                 }),
                 find);
  // Has to come after both move actions are stored, because show_status uses their pointers.
  show_status(find);
  return content;
}

// Gives a borrowed pointer, or null when the window is null, has no child, or has a child that is
// neither a view nor a box from add_find_bar.
WebKitWebView* window_web_view(GtkWindow* window) {
  GtkWidget* child = window != nullptr ? gtk_window_get_child(window) : nullptr;
  if (child == nullptr) {
    return nullptr;
  }
  if (WEBKIT_IS_WEB_VIEW(child)) {
    return WEBKIT_WEB_VIEW(child);
  }
  gpointer view = g_object_get_data(G_OBJECT(child), kViewKey);
  return view != nullptr ? WEBKIT_WEB_VIEW(view) : nullptr;
}

}  // namespace vornik::platform::gtk
