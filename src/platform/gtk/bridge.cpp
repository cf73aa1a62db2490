#include "platform/gtk/bridge.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bridge/answers.hpp"
#include "bridge/bridge_scripts.hpp"
#include "bridge/long_road_admission.hpp"
#include "bridge/message.hpp"
#include "bridge/short_road_bytes.hpp"
#include "bridge/wire_names.hpp"
#include "config/local_content.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/notice_scheme.hpp"
#include "platform/gtk/scheme_response.hpp"
#include "platform/gtk/script_messages.hpp"

namespace vornik::platform::gtk {
namespace {

// A string with its length: a NUL in it is a byte like any other.
std::string string_bytes(JSCValue* value) {
  BytesPtr bytes(jsc_value_to_string_as_bytes(value));
  if (!bytes) {
    return {};
  }
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return data != nullptr ? std::string(data, size) : std::string();
}

// A message as the relay posts it: a plain object, copied out of the page by the engine.
class JscMessage final : public bridge::MessageFields {
 public:
  explicit JscMessage(JSCValue* object) : object_(object) {}

  std::optional<std::string> text(const char* key) override {
    ObjectPtr<JSCValue> value(jsc_value_object_get_property(object_, key));
    if (!value || !jsc_value_is_string(value.get())) {
      return std::nullopt;
    }
    return string_bytes(value.get());
  }

  // Base64 text for short payloads, the bytes themselves for long ones.
  std::optional<shell::Bytes> bytes(const char* key) override {
    ObjectPtr<JSCValue> value(jsc_value_object_get_property(object_, key));
    if (!value) {
      return std::nullopt;
    }
    if (jsc_value_is_string(value.get())) {
      return bridge::decode_short_road_bytes(string_bytes(value.get()));
    }
    if (jsc_value_is_typed_array(value.get())) {
      gsize length = 0;
      auto* data =
          static_cast<const std::uint8_t*>(jsc_value_typed_array_get_data(value.get(), &length));
      return shell::Bytes(data, data + length);
    }
    return std::nullopt;
  }

  std::optional<std::vector<std::string>> texts(const char* key) override {
    ObjectPtr<JSCValue> value(jsc_value_object_get_property(object_, key));
    if (!value || !jsc_value_is_array(value.get())) {
      return std::nullopt;
    }
    ObjectPtr<JSCValue> length(jsc_value_object_get_property(value.get(), "length"));
    auto count = static_cast<guint>(jsc_value_to_int32(length.get()));
    std::vector<std::string> texts;
    for (guint i = 0; i < count; ++i) {
      ObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(value.get(), i));
      if (!item || !jsc_value_is_string(item.get())) {
        return std::nullopt;
      }
      texts.push_back(string_bytes(item.get()));
    }
    return texts;
  }

 private:
  JSCValue* object_;
};

using ReplyPtr = OwnedPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

// A message's reply and the context it answers in, held until the call is answered.
struct PendingReply {
  ReplyPtr reply;
  ObjectPtr<JSCContext> context;
};

void on_message(Bridge::Endpoint* endpoint, JSCValue* message, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(PendingReply{
      ReplyPtr(webkit_script_message_reply_ref(reply)),
      ObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))))});
  shell::Reply::Sink answer = [pending](bool resolved, const nlohmann::json& value) {
    // The answer is JSON, which escapes every NUL: a C string carries it whole.
    std::string text = bridge::encode_answer(resolved, value);
    ObjectPtr<JSCValue> result(jsc_value_new_string(pending->context.get(), text.c_str()));
    webkit_script_message_reply_return_value(pending->reply.get(), result.get());
  };
  if (endpoint->bridge == nullptr || !jsc_value_is_object(message)) {
    answer(false, std::string(bridge::kInvalidMessage));
    return;
  }
  JscMessage fields(message);
  bridge::take_message(endpoint->bridge->gate(), endpoint->label, fields, std::move(answer));
}

// Without the operating system's random source there is no secret to keep: the endpoint's long
// road stays closed, and its relay's calls go as messages.
std::string endpoint_secret() {
  auto secret = bridge::make_secret();
  if (!secret) {
    g_warning("No random source for the bridge's secret: %s", g_strerror(secret.error()));
    return {};
  }
  return std::move(secret).value();
}

}  // namespace

Bridge::~Bridge() {
  *self_ = nullptr;
  for (Endpoint* endpoint : endpoints_) {
    transfers_.forget(endpoint);
    endpoint->bridge = nullptr;
  }
}

void Bridge::forget(Endpoint* endpoint) {
  transfers_.forget(endpoint);
  endpoints_.erase(std::remove(endpoints_.begin(), endpoints_.end(), endpoint), endpoints_.end());
}

std::string Bridge::install(WebKitUserContentManager* content, const std::string& label,
                            WebKitWebContext* context) {
  if (context != nullptr &&
      std::find(serving_.begin(), serving_.end(), context) == serving_.end()) {
    serving_.push_back(context);
    std::string scheme(kBridgeScheme);
    webkit_web_context_register_uri_scheme(
        context, scheme.c_str(),
        +[](WebKitURISchemeRequest* request, gpointer data) {
          Bridge* bridge = *static_cast<std::shared_ptr<Bridge*>*>(data)->get();
          if (bridge == nullptr) {
            finish_with_error(request, G_IO_ERROR_CLOSED, "closed");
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

  auto* endpoint = new Endpoint{this, content, label, endpoint_secret()};
  endpoints_.push_back(endpoint);
  // Held by the handler's callback: when the content manager lets the handler go, the bridge
  // hears that the endpoint is gone.
  struct EndpointLease {
    Endpoint* endpoint;
    ~EndpointLease() {
      if (endpoint->bridge != nullptr) {
        endpoint->bridge->forget(endpoint);
      }
      delete endpoint;
    }
  };
  auto lease = std::shared_ptr<EndpointLease>(new EndpointLease{endpoint});
  listen_to_script_messages_with_reply(content, bridge::kBridgeHandler, bridge::kBridgeWorld,
                                       [lease](JSCValue* message, WebKitScriptMessageReply* reply) {
                                         on_message(lease->endpoint, message, reply);
                                       });
  return bridge::bridge_relay_script(endpoint->secret);
}

}  // namespace vornik::platform::gtk
