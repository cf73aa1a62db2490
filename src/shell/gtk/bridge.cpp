#include "shell/gtk/bridge.hpp"

#include <memory>
#include <string>
#include <utility>

#include "shell/gtk/bridge_names.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/scripts.hpp"

namespace vornik::shell::gtk {
namespace {

struct Endpoint {
  Bridge* bridge;
  std::string label;
};

std::string string_property(JSCValue* object, const char* name, bool* present) {
  ObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
  *present = value && jsc_value_is_string(value.get());
  if (!*present) {
    return {};
  }
  CharPtr text(jsc_value_to_string(value.get()));
  return text ? std::string(text.get()) : std::string();
}

// The relay reads "1" or "0" followed by the JSON of the value.
void send_reply(WebKitScriptMessageReply* reply, JSCContext* context, bool resolved,
                const nlohmann::json& value) {
  std::string text = resolved ? "1" : "0";
  text += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  ObjectPtr<JSCValue> result(jsc_value_new_string(context, text.c_str()));
  webkit_script_message_reply_return_value(reply, result.get());
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* endpoint = static_cast<Endpoint*>(data);
  webkit_script_message_reply_ref(reply);
  auto* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
  Reply::Sink answer = [reply, context](bool resolved, const nlohmann::json& value) {
    send_reply(reply, context, resolved, value);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };
  if (!jsc_value_is_object(message)) {
    answer(false, "invalid bridge message");
    return TRUE;
  }
  bool has_command = false, has_href = false, has_args = false, has_bytes = false;
  std::string command = string_property(message, "cmd", &has_command);
  std::string href = string_property(message, "href", &has_href);
  std::string args = string_property(message, "args", &has_args);
  std::string bytes = string_property(message, "bytes", &has_bytes);
  if (!has_command || !has_href || (!has_args && !has_bytes)) {
    answer(false, "invalid bridge message");
    return TRUE;
  }
  std::variant<nlohmann::json, Bytes> arguments;
  if (has_bytes) {
    gsize length = 0;
    std::unique_ptr<guchar, GFree> decoded(g_base64_decode(bytes.c_str(), &length));
    arguments = Bytes(decoded.get(), decoded.get() + length);
  } else {
    auto parsed = nlohmann::json::parse(args, nullptr, false);
    if (parsed.is_discarded()) {
      answer(false, "invalid bridge message");
      return TRUE;
    }
    arguments = std::move(parsed);
  }
  endpoint->bridge->dispatch(endpoint->label, std::move(command), href, std::move(arguments),
                             std::move(answer));
  return TRUE;
}

WebKitUserScript* top_frame_script(std::string_view source, const char* world) {
  std::string text(source);
  if (world == nullptr) {
    return webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  }
  return webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                          nullptr, nullptr);
}

}  // namespace

void Bridge::install(WebKitUserContentManager* content, const std::string& label) {
  auto* endpoint = new Endpoint{this, label};
  std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  g_signal_connect_data(
      content, signal.c_str(), G_CALLBACK(on_message), endpoint,
      +[](gpointer data, GClosure*) { delete static_cast<Endpoint*>(data); },
      G_CONNECT_DEFAULT);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandler,
                                                                         kBridgeWorld);
  WebKitUserScript* page = top_frame_script(kBridgePageScript, nullptr);
  webkit_user_content_manager_add_script(content, page);
  webkit_user_script_unref(page);
  WebKitUserScript* relay = top_frame_script(kBridgeRelayScript, kBridgeWorld);
  webkit_user_content_manager_add_script(content, relay);
  webkit_user_script_unref(relay);
}

void Bridge::dispatch(const std::string& label, std::string command, const std::string& page_url,
                      std::variant<nlohmann::json, Bytes> arguments, Reply::Sink answer) {
  // The one window's web view carries the window's label.
  auto allowed = access_.checkCall(command, label, label, page_url);
  if (!allowed) {
    answer(false, allowed.error());
    return;
  }
  CommandRequest request{std::move(command), std::move(arguments), AppHandle(services_),
                         Reply(std::move(answer))};
  if (!handler_ || !handler_(request)) {
    request.reply.reject("Command " + request.command + " not found");
  }
  // A handler that kept quiet must not leave the page waiting.
  if (!request.reply.answered()) {
    request.reply.reject("Command " + request.command + " was not answered");
  }
}

}  // namespace vornik::shell::gtk
