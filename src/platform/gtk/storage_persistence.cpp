#include "platform/gtk/storage_persistence.hpp"

#include <string>

#include "names/shared_names.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/script_messages.hpp"
#include "url/url.hpp"
#include "web_features/storage_persistence.hpp"

namespace vornik::platform::gtk {
namespace {

struct ViewStorage {
  AppConfiguration config;
  WebKitWebView* view;
  ObjectPtr<WebKitUserContentManager> content;
  gulong listening = 0;

  ~ViewStorage() {
    if (g_signal_handler_is_connected(content.get(), listening)) {
      g_signal_handler_disconnect(content.get(), listening);
    }
  }
};

void on_call(ViewStorage* self, JSCValue* message, WebKitScriptMessageReply* reply) {
  // The relay runs in the top-level document only, so the view's address is the asker's page.
  const char* uri = webkit_web_view_get_uri(self->view);
  auto page = url::parse(uri != nullptr ? uri : "");
  bool granted =
      page && storage_persistence(page.value(), self->config) == StoragePersistence::Granted;
  ObjectPtr<JSCValue> value(jsc_value_new_string(jsc_value_get_context(message),
                                                 granted ? kStorageGranted : kStorageRefused));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace

void attach_storage_persistence(WebKitWebView* view, const AppConfiguration& config) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  auto* self = new ViewStorage{
      config, view,
      ObjectPtr<WebKitUserContentManager>(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content)))};
  g_object_set_data_full(
      G_OBJECT(view), "vornik-storage-persistence", self,
      +[](gpointer data) { delete static_cast<ViewStorage*>(data); });
  self->listening = listen_to_script_messages_with_reply(
      content, kStorageHandler, kStorageWorld,
      [self](JSCValue* message, WebKitScriptMessageReply* reply) {
        on_call(self, message, reply);
      });
}

}  // namespace vornik::platform::gtk
