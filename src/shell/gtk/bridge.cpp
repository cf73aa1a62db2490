/*
 * Connects the scripts of a web view to the program's command handler. install puts a page script
 * and a relay script into the view and listens for the relay's messages; on_message turns each
 * message into a command with JSON or byte arguments, and dispatch checks access, runs the handler
 * and sees to an answer. Calls can also arrive through a URI scheme registered once for each web
 * context. Views and contexts may outlive the bridge, so their callbacks reach it through pointers
 * that the destructor sets to null.
 */
#include "shell/gtk/bridge.hpp"

#include <sys/random.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "config/local_content.hpp"
#include "shell/gtk/bridge_names.hpp"
#include "shell/gtk/bridge_wire.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/notice_scheme.hpp"
#include "shell/gtk/scripts.hpp"

namespace vornik::shell::gtk {
namespace {

constexpr const char* kInvalidMessage = "invalid bridge message";

// Tells a missing or non-string property from an empty string by way of present: a cmd of "" gives
// empty text with present true, a cmd of 5 gives empty text with present false.
std::string string_property(JSCValue* object, const char* name, bool* present) {
  ObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
  *present = value && jsc_value_is_string(value.get());
  if (!*present) {
    return {};
  }
  CharPtr text(jsc_value_to_string(value.get()));
  return text ? std::string(text.get()) : std::string();
}

// A byte payload as the relay posts it: base64 text for short ones, the bytes themselves for
// long ones.
bool bytes_property(JSCValue* object, Bytes* bytes) {
  ObjectPtr<JSCValue> value(jsc_value_object_get_property(object, "bytes"));
  if (!value) {
    return false;
  }
  if (jsc_value_is_string(value.get())) {
    CharPtr text(jsc_value_to_string(value.get()));
    gsize length = 0;
    std::unique_ptr<guchar, GFree> decoded(g_base64_decode(text ? text.get() : "", &length));
    bytes->assign(decoded.get(), decoded.get() + length);
    return true;
  }
  if (jsc_value_is_typed_array(value.get())) {
    gsize length = 0;
    auto* data =
        static_cast<const std::uint8_t*>(jsc_value_typed_array_get_data(value.get(), &length));
    // Copied, because the memory belongs to the script engine's array and not to this program.
    bytes->assign(data, data + length);
    return true;
  }
  return false;
}

// The long strings that travel beside the JSON, in order.
bool parts_property(JSCValue* object, std::vector<std::string>* parts) {
  ObjectPtr<JSCValue> value(jsc_value_object_get_property(object, "parts"));
  if (!value || !jsc_value_is_array(value.get())) {
    return false;
  }
  ObjectPtr<JSCValue> length(jsc_value_object_get_property(value.get(), "length"));
  auto count = static_cast<guint>(jsc_value_to_int32(length.get()));
  for (guint i = 0; i < count; ++i) {
    ObjectPtr<JSCValue> part(jsc_value_object_get_property_at_index(value.get(), i));
    // One part that is not a string fails the whole list, whatever was collected before it.
    if (!part || !jsc_value_is_string(part.get())) {
      return false;
    }
    CharPtr text(jsc_value_to_string(part.get()));
    parts->emplace_back(text ? text.get() : "");
  }
  return true;
}

// The relay reads "1" or "0" followed by the JSON of the value.
std::string reply_text(bool resolved, const nlohmann::json& value) {
  std::string text = resolved ? "1" : "0";
  // Bytes that are not valid UTF-8 are replaced, where dump would otherwise throw. A resolved true
  // is sent as "1true".
  text += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* endpoint = static_cast<Bridge::Endpoint*>(data);
  // The reply and the context are referenced here so that the answer can still use them after this
  // callback has returned.
  webkit_script_message_reply_ref(reply);
  auto* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
  // Running the sink gives up both references, so it must run exactly once: without a run they
  // leak, and a second run would release them again. Copies of the sink share the same two
  // references.
  Reply::Sink answer = [reply, context](bool resolved, const nlohmann::json& value) {
    std::string text = reply_text(resolved, value);
    ObjectPtr<JSCValue> result(jsc_value_new_string(context, text.c_str()));
    webkit_script_message_reply_return_value(reply, result.get());
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };
  // The signal can still arrive after the bridge is gone, because the endpoint lives as long as
  // its signal connection.
  if (endpoint->bridge == nullptr || !jsc_value_is_object(message)) {
    answer(false, kInvalidMessage);
    return TRUE;
  }
  bool has_command = false, has_href = false, has_args = false;
  std::string command = string_property(message, "cmd", &has_command);
  std::string href = string_property(message, "href", &has_href);
  std::string args = string_property(message, "args", &has_args);
  if (!has_command || !has_href) {
    answer(false, kInvalidMessage);
    return TRUE;
  }
  std::variant<nlohmann::json, Bytes> arguments;
  // Without args as a string, the call may carry bytes instead. If it has neither, the other
  // branch refuses it, since has_args is false there.
  if (Bytes bytes; !has_args && bytes_property(message, &bytes)) {
    arguments = std::move(bytes);
  } else {
    std::vector<std::string> parts;
    // Parsing with exceptions off marks bad JSON as discarded, so nothing is thrown through the
    // engine's callback.
    auto parsed = nlohmann::json::parse(args, nullptr, false);
    // The order matters: the parts are read only once the JSON has parsed, and then put into the
    // parsed value.
    if (!has_args || parsed.is_discarded() || !parts_property(message, &parts) ||
        !put_parts_in_place(parsed, parts)) {
      answer(false, kInvalidMessage);
      return TRUE;
    }
    arguments = std::move(parsed);
  }
  endpoint->bridge->dispatch(endpoint->label, std::move(command), href, std::move(arguments),
                             std::move(answer));
  return TRUE;
}

// A null world means the page's own script world; a named one keeps the script's variables apart
// from the page's. The caller owns the returned reference and must release it.
WebKitUserScript* top_frame_script(const std::string& text, const char* world) {
  if (world == nullptr) {
    return webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                  own_pages_block_list());
  }
  return webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                          nullptr, own_pages_block_list());
}

std::string new_secret() {
  unsigned char random[32];
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted, so the loop goes on until all
  // 32 are filled.
  while (filled < sizeof random) {
    ssize_t got = getrandom(random + filled, sizeof random - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    }
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string secret;
  // Each byte becomes two digits, high half first: 0xa7 gives "a7", and 32 bytes give 64
  // characters.
  for (unsigned char byte : random) {
    secret += kHex[byte >> 4];
    secret += kHex[byte & 15];
  }
  return secret;
}

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again: "a" to "aa" turns "aba" into "aabaa". The pattern must not be empty, or the loop
// would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

// Endpoints are only detached here, not deleted, because each belongs to its signal connection.
// Clearing the shared pointer does the same for the scheme callbacks.
Bridge::~Bridge() {
  *self_ = nullptr;
  for (Endpoint* endpoint : endpoints_) {
    forget_transfers(endpoint);
    endpoint->bridge = nullptr;
  }
}

// Called while the endpoint is being destroyed, so that the bridge's destructor does not later
// touch a freed one. The caller does the deleting.
void Bridge::forget(Endpoint* endpoint) {
  forget_transfers(endpoint);
  endpoints_.erase(std::remove(endpoints_.begin(), endpoints_.end(), endpoint), endpoints_.end());
}

void Bridge::install(WebKitUserContentManager* content, const std::string& label,
                     WebKitWebContext* context) {
  // A context can serve several views, but the scheme is registered with it only once. Without a
  // context, the view has the message handler alone.
  if (context != nullptr &&
      std::find(serving_.begin(), serving_.end(), context) == serving_.end()) {
    serving_.push_back(context);
    std::string scheme(kBridgeScheme);
    // The callback owns a heap copy of the shared pointer, so it can still find out that the
    // bridge is gone when the context lives longer.
    webkit_web_context_register_uri_scheme(
        context, scheme.c_str(),
        +[](WebKitURISchemeRequest* request, gpointer data) {
          Bridge* bridge = *static_cast<std::shared_ptr<Bridge*>*>(data)->get();
          if (bridge == nullptr) {
            GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CLOSED, "closed");
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            return;
          }
          bridge->serve_ipc_request(request);
        },
        new std::shared_ptr<Bridge*>(self_),
        +[](gpointer data) { delete static_cast<std::shared_ptr<Bridge*>*>(data); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Service pages are HTTPS and must be let reach it; the handler itself refuses what is not
    // a relay's call.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }

  // Owned by the signal connection below, whose destroy function deletes it; endpoints_ only
  // refers to it.
  auto* endpoint = new Endpoint{this, content, label, new_secret()};
  endpoints_.push_back(endpoint);
  std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  g_signal_connect_data(
      content, signal.c_str(), G_CALLBACK(on_message), endpoint,
      +[](gpointer data, GClosure*) {
        auto* gone = static_cast<Endpoint*>(data);
        if (gone->bridge != nullptr) {
          gone->bridge->forget(gone);
        }
        delete gone;
      },
      G_CONNECT_DEFAULT);
  // Registered after the signal is connected, so that no message arrives with nobody listening.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandler,
                                                                         kBridgeWorld);
  WebKitUserScript* page = top_frame_script(std::string(kBridgePageScript), nullptr);
  webkit_user_content_manager_add_script(content, page);
  // The content manager holds its own reference by now, so this one can go.
  webkit_user_script_unref(page);
  std::string relay_text(kBridgeRelayScript);
  // The secret differs for each endpoint, so the relay text is filled in anew for each view,
  // before the script is made from it.
  replace_all(relay_text, "__IPC_SECRET__", endpoint->secret);
  replace_all(relay_text, "__IPC_URL__", std::string(kBridgeScheme) + "://bridge/call");
  replace_all(relay_text, "__IPC_HEADER__", kBridgeSecretHeader);
  WebKitUserScript* relay = top_frame_script(relay_text, kBridgeWorld);
  webkit_user_content_manager_add_script(content, relay);
  webkit_user_script_unref(relay);
}

void Bridge::dispatch(const std::string& label, std::string command, const std::string& page_url,
                      std::variant<nlohmann::json, Bytes> arguments, Reply::Sink answer) {
  // The one window's web view carries the window's label.
  auto allowed = access_.checkCall(command, label, label, page_url);
  // A refusal is answered directly, while answer is still here; further down it has been moved
  // into the request.
  if (!allowed) {
    answer(false, allowed.error());
    return;
  }
  // command is moved away too, so the messages below take the name from the request.
  CommandRequest request{std::move(command), std::move(arguments), AppHandle(services_),
                         Reply(std::move(answer))};
  // No exception may cross back into the engine's callback; the page gets its text instead.
  try {
    // An unset handler and one that returns false both count as an unknown command.
    if (!handler_ || !handler_(request)) {
      request.reply.reject("Command " + request.command + " not found");
    }
  } catch (const std::exception& error) {
    request.reply.reject(std::string(error.what()));
  } catch (...) {
    request.reply.reject("Command " + request.command + " failed");
  }
  // A handler that kept quiet must not leave the page waiting.
  if (!request.reply.answered()) {
    request.reply.reject("Command " + request.command + " was not answered");
  }
}

}  // namespace vornik::shell::gtk
