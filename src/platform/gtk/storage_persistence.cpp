#include "platform/gtk/storage_persistence.hpp"

#include <string>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/scripts.hpp"
#include "url/url.hpp"
#include "web_features/storage_persistence.hpp"

namespace vornik::platform::gtk {
namespace {

struct ViewStorage {
  AppConfiguration config;
  WebKitWebView* view;
  ObjectPtr<WebKitUserContentManager> content;

  ~ViewStorage() { g_signal_handlers_disconnect_by_data(content.get(), this); }
};

gboolean on_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                 gpointer data) {
  auto* self = static_cast<ViewStorage*>(data);
  // The relay runs in the top-level document only, so the view's address is the asker's page.
  const char* uri = webkit_web_view_get_uri(self->view);
  auto page = url::parse(uri != nullptr ? uri : "");
  bool granted =
      page && storage_persistence(page.value(), self->config) == StoragePersistence::Granted;
  ObjectPtr<JSCValue> value(jsc_value_new_string(jsc_value_get_context(message),
                                                 granted ? kStorageGranted : kStorageRefused));
  webkit_script_message_reply_return_value(reply, value.get());
  return TRUE;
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
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kStorageHandler,
                                                                         kStorageWorld);
  std::string signal = std::string("script-message-with-reply-received::") + kStorageHandler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_call), self);
  add_user_script(content, kStoragePersistencePageScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                  nullptr);
  add_user_script(content, kStoragePersistenceRelayScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                  kStorageWorld);
}

}  // namespace vornik::platform::gtk
