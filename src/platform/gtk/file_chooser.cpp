/*
 * Answers WebKit's request for a file chooser with a native GTK dialog. on_run_file_chooser takes
 * the request and asks the page, by script, whether a folder is wanted; open_chooser then builds
 * the dialog from that answer, and on_response passes the picked paths back or cancels. One
 * heap-made Choice travels through these callbacks as a raw pointer, and whichever step settles
 * the request deletes it.
 */
#include "platform/gtk/file_chooser.hpp"

#include <string>
#include <vector>

#include "names/shared_names.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/script_calls.hpp"
#include "web_features/file_chooser_dialog.hpp"
#include "web_features/file_chooser_script.hpp"

namespace vornik::platform::gtk {
namespace {

struct Choice {
  // Takes its own reference on the request, which is answered long after the signal handler has
  // returned.
  Choice(GtkWindow* parent, WebKitFileChooserRequest* asked)
      : window(parent), request(WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(asked))) {
    // The window may be closed before the page's answer comes back.
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  }
  ~Choice() {
    if (window != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    }
  }
  // GObject keeps the address of the window field for the weak pointer, so a copy at another
  // address would not be cleared with it.
  Choice(const Choice&) = delete;
  Choice& operator=(const Choice&) = delete;

  // Becomes null by itself when the window goes; check it after any wait.
  GtkWindow* window;
  ObjectPtr<WebKitFileChooserRequest> request;
  FileChooserDialog shown;
  // Released with the choice, once it has answered.
  ObjectPtr<GtkFileChooserNative> dialog;
};

std::vector<std::string> chosen_paths(GtkFileChooser* dialog) {
  std::vector<std::string> paths;
  ObjectPtr<GListModel> files(gtk_file_chooser_get_files(dialog));
  for (guint i = 0; i < g_list_model_get_n_items(files.get()); ++i) {
    ObjectPtr<GFile> file(G_FILE(g_list_model_get_item(files.get(), i)));
    // Null for a file without a local path, such as one on a remote mount; it is left out.
    CharPtr path(g_file_get_path(file.get()));
    if (path) {
      paths.emplace_back(path.get());
    }
  }
  return paths;
}

void on_response(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* choice = static_cast<Choice*>(data);
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    paths = files_for_page(choice->shown, chosen_paths(GTK_FILE_CHOOSER(dialog)));
  }
  // Reached on a dismissed dialog, and also on an accepted one that left no usable path.
  if (paths.empty()) {
    webkit_file_chooser_request_cancel(choice->request.get());
  } else {
    // Borrows the strings in paths, so paths must stay unchanged until the call below; the list
    // ends with a null.
    std::vector<const char*> names;
    for (const auto& path : paths) {
      names.push_back(path.c_str());
    }
    names.push_back(nullptr);
    webkit_file_chooser_request_select_files(choice->request.get(), names.data());
  }
  delete choice;
}

GtkFileChooserAction action_of(FileChooserDialog::Mode mode) {
  return mode == FileChooserDialog::Mode::SelectFolder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                       : GTK_FILE_CHOOSER_ACTION_OPEN;
}

void open_chooser(Choice* choice, bool folder) {
  WebKitFileChooserRequest* request = choice->request.get();
  // Kept in the choice because on_response filters the picked paths by the same description.
  choice->shown = file_chooser_dialog(
      {folder, webkit_file_chooser_request_get_select_multiple(request) != FALSE});
  const FileChooserDialog& shown = choice->shown;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      shown.title, choice->window, action_of(shown.mode), shown.accept, shown.cancel);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog),
                                       shown.mode == FileChooserDialog::Mode::OpenFiles);
  // The request may have no filter, when the input names no types.
  if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request);
      filter != nullptr && shown.filter_by_type) {
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog), filter);
  }
  choice->dialog.reset(dialog);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), choice);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                             gpointer window) {
  auto* choice = new Choice(GTK_WINDOW(window), request);
  call_script(view, kFileChooserFolderScript, nullptr, kProgramWorld, nullptr,
              [choice](WebKitWebView*, JSCValue* value) {
                // A failed script or an answer that is not a boolean counts as no folder.
                bool folder =
                    value != nullptr && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
                if (choice->window == nullptr) {
                  webkit_file_chooser_request_cancel(choice->request.get());
                  delete choice;
                  return;
                }
                open_chooser(choice, folder);
              });
  // Tells WebKit the request is taken care of here, so its default handler does not run.
  return TRUE;
}

}  // namespace

void attach_file_chooser(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), window);
}

}  // namespace vornik::platform::gtk
