/*
 * Answers a page's storage persistence message with one of two fixed strings, granted or refused,
 * by the core's rule for the address the view shows at that moment.
 */
#include "platform/gtk/storage_persistence.hpp"

#include <string>

#include "names/shared_names.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/script_messages.hpp"
#include "url/url.hpp"
#include "web_features/storage_persistence.hpp"

namespace vornik::platform::gtk {
namespace {

void on_call(WebKitWebView* view, const AppConfiguration& config, JSCValue* message,
             WebKitScriptMessageReply* reply) {
  // The relay runs in the top-level document only, so the view's address is the asker's page.
  const char* uri = webkit_web_view_get_uri(view);
  // The address is null until the view has loaded something. One that does not parse is refused
  // without asking the rule.
  auto page = url::parse(uri != nullptr ? uri : "");
  bool granted = page && storage_persistence(page.value(), config) == StoragePersistence::Granted;
  ObjectPtr<JSCValue> value(jsc_value_new_string(jsc_value_get_context(message),
                                                 granted ? kStorageGranted : kStorageRefused));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace

void attach_storage_persistence(WebKitWebView* view, const AppConfiguration& config) {
  // The callback holds its own copy of `config` but only a plain pointer to the view, as a
  // reference would keep the view alive through its own handler.
  listen_to_view_messages_with_reply(
      view, kStorageHandler, kStorageWorld,
      [view, config](JSCValue* message, WebKitScriptMessageReply* reply) {
        on_call(view, config, message, reply);
      });
}

}  // namespace vornik::platform::gtk
