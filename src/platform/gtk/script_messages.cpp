#include "platform/gtk/script_messages.hpp"

#include <string>
#include <utility>

namespace vornik::platform::gtk {
namespace {

template <typename Callback>
void forget(gpointer data, GClosure*) {
  delete static_cast<Callback*>(data);
}

}  // namespace

gulong listen_to_script_messages(WebKitUserContentManager* content, const char* name,
                                 const char* world, ScriptMessage callback) {
  std::string signal = std::string("script-message-received::") + name;
  gulong handler = g_signal_connect_data(
      content, signal.c_str(),
      G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message, gpointer data) {
        (*static_cast<ScriptMessage*>(data))(message);
      }),
      new ScriptMessage(std::move(callback)), forget<ScriptMessage>, G_CONNECT_DEFAULT);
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
        return TRUE;
      }),
      new ScriptMessageWithReply(std::move(callback)), forget<ScriptMessageWithReply>,
      G_CONNECT_DEFAULT);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, name, world);
  return handler;
}

}  // namespace vornik::platform::gtk
