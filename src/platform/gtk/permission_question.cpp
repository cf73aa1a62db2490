/*
 * Shows a permission question as a dialog and turns its response into an allow or deny of the
 * WebKit request. A heap-allocated record carries the request, the asking host and the callback
 * from the asking function to the response handler, and is freed along with the signal connection.
 * The host is compared again when the answer comes, since the view may have navigated in between.
 */
#include "platform/gtk/permission_question.hpp"

#include <utility>

#include "platform/gtk/gobject_ptr.hpp"
#include "url/url.hpp"
#include "web_features/permission_texts.hpp"

namespace vornik::platform::gtk {
namespace {

struct Question {
  WebKitWebView* view;
  ObjectPtr<WebKitPermissionRequest> request;
  std::string host;
  std::function<void(bool allowed)> keep;
};

// Only the host is compared, so another path on the same host still counts as the same page. A URI
// that is null, does not parse or has no host counts as moved away.
bool still_on_host(WebKitWebView* view, const std::string& host) {
  const char* uri = webkit_web_view_get_uri(view);
  auto page = url::parse(uri != nullptr ? uri : "");
  return page && page->has_host() && page->host() == host;
}

// Closing the dialog arrives here as a response that is neither accept nor reject, so it denies
// without calling `keep`.
void on_answer(GtkDialog* dialog, int response, gpointer data) {
  auto* question = static_cast<Question*>(data);
  // The answer belongs to the page that asked; a page of another host since gets nothing.
  bool answered = (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT) &&
                  still_on_host(question->view, question->host);
  bool allowed = answered && response == GTK_RESPONSE_ACCEPT;
  if (answered) {
    question->keep(allowed);
  }
  if (allowed) {
    webkit_permission_request_allow(question->request.get());
  } else {
    webkit_permission_request_deny(question->request.get());
  }
  // Must stay last: destroying the dialog drops the signal handler, which frees `question`.
  gtk_window_destroy(GTK_WINDOW(dialog));
}

}  // namespace

void ask_permission(GtkWindow* window, WebKitWebView* view, WebKitPermissionRequest* request,
                    std::string host, const std::string& text,
                    std::function<void(bool allowed)> keep) {
  // The text goes through "%s" so that a percent sign in it is not read as a format directive.
  GtkWidget* dialog = gtk_message_dialog_new(window, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), permission_texts::kDontAllow, GTK_RESPONSE_REJECT,
                         permission_texts::kAllow, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  // Goes with the window, and with it the view and whatever the answer would be kept in.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  // Takes its own reference to the request, which has to last until the user answers, long after
  // this function has returned.
  auto* question = new Question{
      view, ObjectPtr<WebKitPermissionRequest>(WEBKIT_PERMISSION_REQUEST(g_object_ref(request))),
      std::move(host), std::move(keep)};
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(on_answer), question,
      +[](gpointer data, GClosure*) { delete static_cast<Question*>(data); }, G_CONNECT_DEFAULT);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace vornik::platform::gtk
