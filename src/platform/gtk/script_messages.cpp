/*
 * Connects callbacks to the messages that page scripts post to a content manager, with or without
 * a reply. The two basic functions put the callback on the heap, connect it to the signal for that
 * name, register the name and return the handler's id. The view versions also tie that handler to
 * the view, so it is disconnected when the view goes even if the content manager lives on.
 */
#include "platform/gtk/script_messages.hpp"

#include <string>
#include <utility>

namespace vornik::platform::gtk {
namespace {

// GLib calls this when the closure goes, through a disconnect or the end of the content manager,
// so the callback lives as long as its connection.
template <typename Callback>
void forget(gpointer data, GClosure*) {
  delete static_cast<Callback*>(data);
}

// A handler on a view's content manager, which the content manager may outlive.
struct ViewHandler {
  WebKitUserContentManager* content;  // a reference of its own
  gulong handler;
};

// The key carries the message name: "status" gives "vornik-handler-status". Listening again for
// the same name on the same view replaces the entry, which disconnects the earlier handler.
void hold_until_the_view_goes(WebKitWebView* view, const char* name,
                              WebKitUserContentManager* content, gulong handler) {
  std::string key = std::string("vornik-handler-") + name;
  g_object_set_data_full(
      G_OBJECT(view), key.c_str(),
      new ViewHandler{WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content)), handler},
      +[](gpointer data) {
        auto* held = static_cast<ViewHandler*>(data);
        // The handler may have been disconnected elsewhere already, and GLib warns about an id it
        // does not know. The reference held here keeps the content manager valid for the test.
        if (g_signal_handler_is_connected(held->content, held->handler)) {
          g_signal_handler_disconnect(held->content, held->handler);
        }
        g_object_unref(held->content);
        delete held;
      });
}

}  // namespace

gulong listen_to_script_messages(WebKitUserContentManager* content, const char* name,
                                 const char* world, ScriptMessage callback) {
  // The part after the two colons is the signal's detail, which limits the handler to messages
  // posted under this name.
  std::string signal = std::string("script-message-received::") + name;
  gulong handler = g_signal_connect_data(
      content, signal.c_str(),
      G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message, gpointer data) {
        (*static_cast<ScriptMessage*>(data))(message);
      }),
      new ScriptMessage(std::move(callback)), forget<ScriptMessage>, G_CONNECT_DEFAULT);
  // Registered after connecting, so that no message can arrive before there is a handler for it.
  webkit_user_content_manager_register_script_message_handler(content, name, world);
  return handler;
}

gulong listen_to_script_messages_with_reply(WebKitUserContentManager* content, const char* name,
                                            const char* world, ScriptMessageWithReply callback) {
  std::string signal = std::string("script-message-with-reply-received::") + name;
  gulong handler = g_signal_connect_data(
      content, signal.c_str(),
      G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                     gpointer data) -> gboolean {
        (*static_cast<ScriptMessageWithReply*>(data))(message, reply);
        // Tells WebKit that the message is taken, which leaves the reply to the callback.
        return TRUE;
      }),
      new ScriptMessageWithReply(std::move(callback)), forget<ScriptMessageWithReply>,
      G_CONNECT_DEFAULT);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, name, world);
  return handler;
}

void listen_to_view_messages(WebKitWebView* view, const char* name, const char* world,
                             ScriptMessage callback) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  hold_until_the_view_goes(view, name, content,
                           listen_to_script_messages(content, name, world, std::move(callback)));
}

void listen_to_view_messages_with_reply(WebKitWebView* view, const char* name, const char* world,
                                        ScriptMessageWithReply callback) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  hold_until_the_view_goes(
      view, name, content,
      listen_to_script_messages_with_reply(content, name, world, std::move(callback)));
}

}  // namespace vornik::platform::gtk
