/*
 * Shows a permission question as a dialog and settles the engine's request when the user responds.
 * ask_permission returns at once; what the answer needs waits in a Question tied to the dialog's
 * response signal. on_answer turns the response into an outcome, passes on an answer to be kept,
 * allows or denies the request and then closes the dialog.
 */
#include "platform/gtk/permission_question.hpp"

#include <optional>
#include <utility>

#include "platform/gtk/gobject_ptr.hpp"
#include "url/url.hpp"
#include "web_features/permission_question.hpp"

namespace vornik::platform::gtk {
namespace {

// Holds a reference to the request, since the answer comes after the signal that brought the
// request has returned. The view is a plain pointer.
struct Question {
  WebKitWebView* view;
  ObjectPtr<WebKitPermissionRequest> request;
  std::string host;
  std::function<void(bool allowed)> keep;
};

int response_of(QuestionAnswer answer) {
  return answer == QuestionAnswer::Allow ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_REJECT;
}

std::optional<QuestionAnswer> answer_of(int response) {
  switch (response) {
    case GTK_RESPONSE_ACCEPT:
      return QuestionAnswer::Allow;
    case GTK_RESPONSE_REJECT:
      return QuestionAnswer::DontAllow;
    // Closing the dialog without pressing a button lands here, and question_outcome then decides
    // with no answer given.
    default:
      return std::nullopt;
  }
}

std::optional<url::Url> showing_page(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  auto page = url::parse(uri != nullptr ? uri : "");
  if (!page) {
    return std::nullopt;
  }
  return std::move(page).value();
}

void on_answer(GtkDialog* dialog, int response, gpointer data) {
  auto* question = static_cast<Question*>(data);
  // The page is read now and not when the question was asked, because the view may have moved to
  // another address while the dialog stood open.
  QuestionOutcome outcome =
      question_outcome(answer_of(response), question->host, showing_page(question->view));
  if (outcome.keep) {
    question->keep(*outcome.keep);
  }
  if (outcome.allow) {
    webkit_permission_request_allow(question->request.get());
  } else {
    webkit_permission_request_deny(question->request.get());
  }
  // Comes last, since destroying the dialog drops the signal connection and with it the Question.
  gtk_window_destroy(GTK_WINDOW(dialog));
}

}  // namespace

void ask_permission(GtkWindow* window, WebKitWebView* view, WebKitPermissionRequest* request,
                    std::string host, std::string text, std::function<void(bool allowed)> keep) {
  PermissionQuestion asked = permission_question(std::move(text));
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(
      window, asked.modal ? GTK_DIALOG_MODAL : static_cast<GtkDialogFlags>(0), GTK_MESSAGE_QUESTION,
      GTK_BUTTONS_NONE, "%s", asked.text.c_str());
  for (const QuestionButton& button : asked.buttons) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), button.label, response_of(button.answer));
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), response_of(asked.default_answer));
  // Goes with the window, and with it the view and whatever the answer would be kept in.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  auto* question = new Question{
      view, ObjectPtr<WebKitPermissionRequest>(WEBKIT_PERMISSION_REQUEST(g_object_ref(request))),
      std::move(host), std::move(keep)};
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(on_answer), question,
      +[](gpointer data, GClosure*) { delete static_cast<Question*>(data); }, G_CONNECT_DEFAULT);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace vornik::platform::gtk
