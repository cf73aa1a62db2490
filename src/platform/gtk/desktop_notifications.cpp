/*
 * Shows web notifications through the GtkApplication and keeps one allow or deny answer per host,
 * shared by the permission question, the menu action and the engine. A single State, owned by the
 * application and also found through the web context, ties these together, so
 * attach_desktop_notifications must run before attach_notifications_to_view. A shown notification
 * is filed under its desktop id; a click brings that id back through an application action, and a
 * close by the page withdraws it after a short wait. Changed answers go through keep_answer, which
 * saves them, tells the engine and refreshes the menu.
 */
#include "platform/gtk/desktop_notifications.hpp"
#include "platform/gtk/activation.hpp"
#include "platform/gtk/permission_question.hpp"

#include <list>
#include <map>
#include <utility>
#include <vector>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/notification_answers_file.hpp"
#include "url/url.hpp"
#include "web_features/notification_ids.hpp"
#include "web_features/notification_permission.hpp"

namespace vornik::platform::gtk {
namespace {

// Used on two objects: the application's entry owns the State, the web context's is a plain
// pointer to it.
constexpr const char* kStateKey = "vornik-desktop-notifications";
constexpr const char* kMenuAction = "allow-notifications";
constexpr const char* kClickAction = "notification-clicked";
constexpr const char* kNotificationsInterface = "org.freedesktop.Notifications";
// A token the notification server handed just before a click belongs to that click; an older
// one was for something else.
constexpr gint64 kTokenLifetime = 5 * G_USEC_PER_SEC;

// The notification is null once the engine has closed it, while the entry waits to be replaced or
// withdrawn. Test it before use.
struct Shown {
  ObjectPtr<WebKitNotification> notification;
  std::string host;
  WebKitWebView* view;  // weak
};

// Signal handlers and D-Bus callbacks hold this object's address, so it must stay in one place,
// which is why copying is ruled out.
struct State {
  AppConfiguration config;
  std::string path;
  NotificationAnswers answers;
  GtkApplication* application;
  ObjectPtr<WebKitWebContext> context;
  GSimpleAction* menu_action = nullptr;  // owned by the application
  std::map<std::string, Shown> shown;    // by the application's notification id
  std::list<WebKitWebView*> views;       // weak, each in a place of its own
  std::optional<std::string> token;
  gint64 token_time = 0;
  GDBusConnection* bus = nullptr;
  guint token_subscription = 0;
  // Whether the desktop's server reads the body as markup, which the page's text is not.
  bool body_is_markup = false;

  // Members are initialised in the order of their declaration, so path is already filled when the
  // answers are read from it. The parameter file has been moved from by then.
  State(const AppConfiguration& configuration, std::string file, GtkApplication* app,
        WebKitWebContext* engine)
      : config(configuration),
        path(std::move(file)),
        answers(read_notification_answers(path)),
        application(app),
        context(WEBKIT_WEB_CONTEXT(g_object_ref(engine))) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // The bus subscription and the weak pointers both refer to memory inside this object, so they
  // are undone before it is freed.
  ~State() {
    if (bus != nullptr && token_subscription != 0) {
      g_dbus_connection_signal_unsubscribe(bus, token_subscription);
    }
    // Taken by reference, because a weak pointer is registered under the address of its slot. A
    // copy of the pointer would have a different address.
    for (WebKitWebView*& view : views) {
      if (view != nullptr) {
        g_object_remove_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&view));
      }
    }
  }
};

// Goes through the view's web context, so it is null for a view whose context was never given to
// attach_desktop_notifications.
State* state_of(WebKitWebView* view) {
  return static_cast<State*>(
      g_object_get_data(G_OBJECT(webkit_web_view_get_context(view)), kStateKey));
}

// A null view and a view without a URI are both treated as an empty address. Callers get no value
// when the address cannot be parsed.
std::optional<url::Url> page_of(WebKitWebView* view) {
  const char* uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  auto page = url::parse(uri != nullptr ? uri : "");
  if (!page) {
    return std::nullopt;
  }
  return std::move(page).value();
}

// The security origins of the kept answers' hosts, as the engine takes them.
GList* origins_of(const State& state, NotificationAnswer wanted) {
  // Only the host is kept, so each origin is built as HTTPS with port 0, which stands for the
  // scheme's default port. The caller frees both the list and the origins in it.
  GList* origins = nullptr;
  for (const auto& [host, answer] : state.answers) {
    if (answer == wanted) {
      origins = g_list_prepend(origins, webkit_security_origin_new("https", host.c_str(), 0));
    }
  }
  return origins;
}

// Hands over both complete lists, not just the latest change. It runs when the engine asks for its
// initial permissions and again after each new answer. The engine does not take the lists, so they
// are freed here.
void tell_engine(State& state) {
  GList* allowed = origins_of(state, NotificationAnswer::Allowed);
  GList* denied = origins_of(state, NotificationAnswer::Denied);
  webkit_web_context_initialize_notification_permissions(state.context.get(), allowed, denied);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(denied, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

// Gives the earliest attached view that is still alive; slots of destroyed views have become null.
// The menu speaks for this view's page.
WebKitWebView* first_view(State& state) {
  for (WebKitWebView* view : state.views) {
    if (view != nullptr) {
      return view;
    }
  }
  return nullptr;
}

// A host without an answer and a denied host both show as unchecked. Setting the state directly
// does not emit "change-state", so this cannot loop back into on_menu_change.
void update_menu(State& state) {
  if (state.menu_action == nullptr) {
    return;
  }
  std::string host = notification_menu_host(page_of(first_view(state)), state.config);
  auto it = state.answers.find(host);
  bool allowed = it != state.answers.end() && it->second == NotificationAnswer::Allowed;
  g_simple_action_set_state(state.menu_action, g_variant_new_boolean(allowed));
}

// Works in two steps: first the map is cleared of the host's entries, then the notifications are
// closed. Closing emits "closed" at once, so on_closed is disconnected beforehand; otherwise it
// would run for entries that are already gone.
void withdraw_all_of(State& state, const std::string& host) {
  std::vector<ObjectPtr<WebKitNotification>> closing;
  for (auto it = state.shown.begin(); it != state.shown.end();) {
    if (it->second.host == host) {
      g_application_withdraw_notification(G_APPLICATION(state.application), it->first.c_str());
      // An entry still waiting for a replacement has nothing left to close, but its desktop
      // notification is withdrawn all the same.
      if (it->second.notification) {
        g_signal_handlers_disconnect_by_data(it->second.notification.get(), &state);
        closing.push_back(std::move(it->second.notification));
      }
      it = state.shown.erase(it);
    } else {
      ++it;
    }
  }
  // The page learns that they are gone.
  for (auto& notification : closing) {
    webkit_notification_close(notification.get());
  }
}

// The answer is stored in memory first, since the later steps read it from there. If the file
// cannot be written, the answer still holds for this run and only a warning is logged.
void keep_answer(State& state, const std::string& host, NotificationAnswer answer) {
  state.answers[host] = answer;
  if (!write_notification_answers(state.path, state.answers)) {
    g_warning("could not keep the notification answer in %s", state.path.c_str());
  }
  tell_engine(state);
  if (answer == NotificationAnswer::Denied) {
    withdraw_all_of(state, host);
  }
  update_menu(state);
}

// The token is used up whether or not it is still fresh. One received at 10 s serves a click at 14
// s, but a click at 16 s finds it too old and gets none.
std::optional<std::string> take_token(State& state) {
  std::optional<std::string> token = std::move(state.token);
  // Moving out of an optional leaves it engaged, so it has to be emptied explicitly.
  state.token.reset();
  if (token && g_get_monotonic_time() - state.token_time > kTokenLifetime) {
    return std::nullopt;
  }
  return token;
}

// A view that is not placed in a widget tree has no root, and a root need not be a window. Both
// cases give null.
GtkWindow* window_of(WebKitWebView* view) {
  GtkRoot* root = view != nullptr ? gtk_widget_get_root(GTK_WIDGET(view)) : nullptr;
  return root != nullptr && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

// The parameter is the id that on_show_notification set as the target. An unknown id falls back to
// the first live view, and a view outside a window falls back to the application's active window.
void on_clicked(GSimpleAction*, GVariant* parameter, gpointer data) {
  auto& state = *static_cast<State*>(data);
  std::string id = g_variant_get_string(parameter, nullptr);
  auto it = state.shown.find(id);
  WebKitWebView* view = it != state.shown.end() ? it->second.view : first_view(state);
  GtkWindow* window = window_of(view);
  if (window == nullptr) {
    window = gtk_application_get_active_window(state.application);
  }
  // Taken even when there is no window to present, so that it cannot be left over for a later
  // click.
  std::optional<std::string> token = take_token(state);
  if (window != nullptr) {
    present_window_for_notification(window, token);
  }
  // One of an earlier run's, still on the desktop, only brings the window forward.
  if (it != state.shown.end() && it->second.notification) {
    webkit_notification_clicked(it->second.notification.get());
  }
}

// With this handler connected, GLib does not set the new state by itself. The check mark changes
// through update_menu, at the end of keep_answer.
void on_menu_change(GSimpleAction*, GVariant* value, gpointer data) {
  auto& state = *static_cast<State*>(data);
  std::string host = notification_menu_host(page_of(first_view(state)), state.config);
  keep_answer(
      state, host,
      g_variant_get_boolean(value) ? NotificationAnswer::Allowed : NotificationAnswer::Denied);
}

// The notification server may hand a token for bringing the window forward just before it
// tells of the click it belongs to.
void on_activation_token(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data) {
  // Reading a variant with a format that does not match its type is a programming error in GLib,
  // so the type is checked first.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    return;
  }
  auto& state = *static_cast<State*>(data);
  const gchar* token = nullptr;
  // The notification number is skipped and the text is only borrowed from the parameters. The
  // assignment below copies it, so it can outlive the signal.
  g_variant_get(parameters, "(u&s)", nullptr, &token);
  state.token = token;
  state.token_time = g_get_monotonic_time();
}

// The application's notifications reach a freedesktop notification server, which may read
// the body as markup, unless the desktop has GTK's own notification service or the program
// runs in a sandbox; those take plain text.
void learn_body_markup(State& state, GDBusConnection* bus) {
  if (g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS)) {
    return;
  }
  // Two calls in a row, neither of which blocks: first whether GTK's service has an owner, then,
  // if not, what the freedesktop server can do. Until the second reply arrives, body_is_markup
  // keeps its false.
  g_dbus_connection_call(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.gtk.Notifications"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
      -1, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
        gboolean gtk_service = FALSE;
        // A failed call leaves gtk_service false, so the freedesktop server is asked in that case
        // too.
        if (reply != nullptr) {
          g_variant_get(reply.get(), "(b)", &gtk_service);
        }
        if (gtk_service) {
          return;
        }
        g_dbus_connection_call(
            G_DBUS_CONNECTION(source), kNotificationsInterface, "/org/freedesktop/Notifications",
            kNotificationsInterface, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            +[](GObject* bus_object, GAsyncResult* capabilities_result, gpointer state_data) {
              VariantPtr capabilities(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus_object),
                                                                    capabilities_result, nullptr));
              // Without a reply the body goes on being sent as plain text.
              if (capabilities == nullptr) {
                return;
              }
              GVariantIter* iter = nullptr;
              g_variant_get(capabilities.get(), "(as)", &iter);
              // The iterator was allocated by g_variant_get and needs freeing. The names it yields
              // are borrowed from the reply and must not be freed.
              OwnedPtr<GVariantIter, g_variant_iter_free> names(iter);
              const gchar* name = nullptr;
              while (g_variant_iter_next(names.get(), "&s", &name)) {
                if (g_strcmp0(name, "body-markup") == 0) {
                  static_cast<State*>(state_data)->body_is_markup = true;
                }
              }
            },
            data);
      },
      &state);
}

// The connection exists only once the application is registered, and it is null where there is no
// session bus. A subscription number other than 0 means this has been done, so a second call
// changes nothing.
void listen_for_tokens(State& state) {
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(state.application));
  if (bus == nullptr || state.token_subscription != 0) {
    return;
  }
  learn_body_markup(state, bus);
  state.bus = bus;
  state.token_subscription = g_dbus_connection_signal_subscribe(
      bus, nullptr, kNotificationsInterface, "ActivationToken", "/org/freedesktop/Notifications",
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_activation_token, &state, nullptr);
}

// An absent tag is passed as empty text. The result serves as key in shown, as the desktop's id
// and as the click's target, so a replacement finds its predecessor only if it gets the same id.
std::string notification_id(const std::string& host, WebKitNotification* notification) {
  const char* tag = webkit_notification_get_tag(notification);
  return desktop_notification_id(host, tag != nullptr ? tag : "",
                                 webkit_notification_get_id(notification));
}

// The engine closes a notification that another of the same tag replaces just before it shows
// the new one; the desktop's is withdrawn only when no new one has taken its place by then.
constexpr guint kReplacementWait = 100;  // milliseconds

// Carries the id and not an iterator, because the entry may be erased while the timer waits.
struct Closing {
  State* state;
  std::string id;
};

// The signal brings only the object, so its entry is found by comparing pointers. The loop returns
// at the first match.
void on_closed(WebKitNotification* closed, gpointer data) {
  auto* state = static_cast<State*>(data);
  g_signal_handlers_disconnect_by_data(closed, state);
  for (auto& [id, shown] : state->shown) {
    if (shown.notification.get() != closed) {
      continue;
    }
    // The empty pointer marks the entry as closed. Showing a new notification under the same id
    // fills it again, and that is how the timer tells the two cases apart.
    shown.notification.reset();
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, kReplacementWait,
        +[](gpointer pending) -> gboolean {
          auto* closing = static_cast<Closing*>(pending);
          auto it = closing->state->shown.find(closing->id);
          // If a replacement with the same id is shown 20 ms after the close, the entry holds a
          // notification again at 100 ms and is left alone. With no replacement it is still empty,
          // so the desktop's notification is withdrawn and the entry erased.
          if (it != closing->state->shown.end() && !it->second.notification) {
            g_application_withdraw_notification(G_APPLICATION(closing->state->application),
                                                closing->id.c_str());
            closing->state->shown.erase(it);
          }
          return G_SOURCE_REMOVE;
        },
        new Closing{state, id}, +[](gpointer pending) { delete static_cast<Closing*>(pending); });
    return;
  }
}

// The permission is judged afresh for each notification, from the page the view is on now and the
// kept answers.
gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer) {
  State* state = state_of(view);
  auto page = page_of(view);
  // Handled either way: the engine's own way to the desktop is never taken.
  if (state == nullptr || !page ||
      decide_notification_request(*page, state->config, state->answers) !=
          PermissionVerdict::Allow) {
    return TRUE;
  }
  std::string host(page->host());
  std::string id = notification_id(host, notification);
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  ObjectPtr<GNotification> shown(g_notification_new(title != nullptr ? title : ""));
  if (body != nullptr && *body != '\0') {
    // Escaping makes a less-than sign in the page's text appear as itself where the server reads
    // markup. The other branch copies the text so that both results are freed in the same way.
    CharPtr escaped(state->body_is_markup ? g_markup_escape_text(body, -1) : g_strdup(body));
    g_notification_set_body(shown.get(), escaped.get());
  }
  ObjectPtr<GIcon> icon(g_themed_icon_new(state->config.identifier().c_str()));
  g_notification_set_icon(shown.get(), icon.get());
  std::string action = std::string("app.") + kClickAction;
  // The target must be a string, as the click action declares. The "app." prefix directs the click
  // to the application's own actions.
  g_notification_set_default_action_and_target(shown.get(), action.c_str(), "s", id.c_str());
  // Sending under an id already on the desktop replaces that notification, so nothing needs to be
  // withdrawn first.
  g_application_send_notification(G_APPLICATION(state->application), id.c_str(), shown.get());

  // The earlier object is about to lose its entry, so its handler is removed. If the page shows
  // the same object again, this also keeps on_closed from being connected to it twice.
  auto earlier = state->shown.find(id);
  if (earlier != state->shown.end() && earlier->second.notification) {
    g_signal_handlers_disconnect_by_data(earlier->second.notification.get(), state);
  }
  state->shown[id] = Shown{
      ObjectPtr<WebKitNotification>(WEBKIT_NOTIFICATION(g_object_ref(notification))), host, view};
  // The page's close(), or the engine's when the page goes away.
  g_signal_connect(notification, "closed", G_CALLBACK(on_closed), state);
  return TRUE;
}

// Queries for other permissions get FALSE and are left to the default handling. The origin comes
// from the query itself and not from the view's address; without a State or a readable origin the
// answer is Denied.
gboolean on_query_permission_state(WebKitWebView* view, WebKitPermissionStateQuery* query,
                                   gpointer) {
  if (g_strcmp0(webkit_permission_state_query_get_name(query), "notifications") != 0) {
    return FALSE;
  }
  State* state = state_of(view);
  WebKitSecurityOrigin* origin = webkit_permission_state_query_get_security_origin(query);
  CharPtr text(origin != nullptr ? webkit_security_origin_to_string(origin) : nullptr);
  auto page = url::parse(text ? text.get() : "");
  NotificationState answer = NotificationState::Denied;
  if (state != nullptr && page) {
    answer = notification_state(page.value(), state->config, state->answers);
  }
  switch (answer) {
    case NotificationState::Granted:
      webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_GRANTED);
      break;
    case NotificationState::Prompt:
      webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_PROMPT);
      break;
    case NotificationState::Denied:
      webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_DENIED);
      break;
  }
  return TRUE;
}

// The question may be answered long after this returns, so the host is captured by value. The
// State is captured by reference, which relies on the application keeping it alive.
void ask(State& state, WebKitWebView* view, GtkWindow* window, WebKitPermissionRequest* request,
         std::string host) {
  std::string text = notification_request_text(host);
  ask_permission(window, view, request, host, text, [&state, host](bool allowed) {
    keep_answer(state, host, allowed ? NotificationAnswer::Allowed : NotificationAnswer::Denied);
  });
}

}  // namespace

// Call once for an application, before attaching any view of this context. The State is placed on
// both objects before the handlers that use it are connected.
void attach_desktop_notifications(GtkApplication* application, WebKitWebContext* context,
                                  const AppConfiguration& config) {
  auto* state =
      new State(config, notification_answers_path(config.identifier()), application, context);
  // Owned by the application, which outlives the engine and whose actions use it.
  g_object_set_data_full(
      G_OBJECT(application), kStateKey, state,
      +[](gpointer data) { delete static_cast<State*>(data); });
  g_object_set_data(G_OBJECT(context), kStateKey, state);

  g_signal_connect(context, "initialize-notification-permissions",
                   G_CALLBACK(+[](WebKitWebContext*, gpointer data) {
                     tell_engine(*static_cast<State*>(data));
                   }),
                   state);

  // A boolean state and no parameter type make this a toggle: activating it asks for the opposite
  // state, which arrives in on_menu_change.
  ObjectPtr<GSimpleAction> menu(
      g_simple_action_new_stateful(kMenuAction, nullptr, g_variant_new_boolean(FALSE)));
  g_signal_connect(menu.get(), "change-state", G_CALLBACK(on_menu_change), state);
  // The application's action map keeps it alive from here.
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(menu.get()));
  state->menu_action = menu.get();
  // No view is attached yet, so this sets the check mark for the case without a page; attached
  // views refresh it as their addresses change.
  update_menu(*state);

  ObjectPtr<GSimpleAction> click(g_simple_action_new(kClickAction, G_VARIANT_TYPE_STRING));
  g_signal_connect(click.get(), "activate", G_CALLBACK(on_clicked), state);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(click.get()));

  // Registration is what brings the bus connection. An application already registered, which
  // includes one in the middle of its "startup", can be served now; otherwise the work waits for
  // that signal.
  if (g_application_get_is_registered(G_APPLICATION(application))) {
    listen_for_tokens(*state);
  } else {
    g_signal_connect(application, "startup", G_CALLBACK(+[](GApplication*, gpointer data) {
                       listen_for_tokens(*static_cast<State*>(data));
                     }),
                     state);
  }
}

// Without a State on its context, the view gets none of these handlers.
void attach_notifications_to_view(WebKitWebView* view) {
  State* state = state_of(view);
  if (state == nullptr) {
    return;
  }
  state->views.push_back(view);
  // GLib writes null into this exact slot when the view is destroyed. A list never moves its
  // elements as it grows, which a vector would do, so the registered address stays valid.
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&state->views.back()));
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), nullptr);
  g_signal_connect(view, "query-permission-state", G_CALLBACK(on_query_permission_state), nullptr);
  // Navigation can lead to another host with another answer, so the check mark has to follow the
  // address.
  g_signal_connect(view, "notify::uri",
                   G_CALLBACK(+[](WebKitWebView* changed, GParamSpec*, gpointer data) {
                     (void)changed;
                     update_menu(*static_cast<State*>(data));
                   }),
                   state);
}

// The result tells whether this was a notification request, not whether it was allowed. False
// leaves the request untouched for the caller; after an Ask verdict it is true while the user may
// still be deciding.
bool take_notification_permission_request(WebKitWebView* view, GtkWindow* window,
                                          WebKitPermissionRequest* request) {
  if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
    return false;
  }
  State* state = state_of(view);
  auto page = page_of(view);
  if (state == nullptr || !page) {
    webkit_permission_request_deny(request);
    return true;
  }
  switch (decide_notification_request(*page, state->config, state->answers)) {
    case PermissionVerdict::Allow:
      webkit_permission_request_allow(request);
      break;
    case PermissionVerdict::Deny:
      webkit_permission_request_deny(request);
      break;
    case PermissionVerdict::Ask:
      ask(*state, view, window, request, std::string(page->host()));
      break;
  }
  return true;
}

// Without a token an empty string is passed on, so the window is presented either way.
void present_window_for_notification(GtkWindow* window,
                                     const std::optional<std::string>& activation_token) {
  // The token lets the desktop bring the window forward over what the user is doing.
  std::string token = activation_token.value_or(std::string());
  present_with_token(window, token);
}

}  // namespace vornik::platform::gtk
