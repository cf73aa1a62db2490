/*
 * Answers the page's request for files with a native GTK dialog. The engine's signal makes a
 * Choice and first runs a small script in the page, since the dialog's kind must be known before
 * it is made. The script's answer opens the dialog, and the dialog's response selects the files or
 * cancels the request. The Choice travels through these callbacks as a raw pointer, and the step
 * that answers the request deletes it.
 */
#include "platform/gtk/file_chooser.hpp"

#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.hpp"
#include "web_features/folder_upload.hpp"

namespace vornik::platform::gtk {
namespace {

// The engine does not say whether the input asks for a folder; the input the user just
// activated does. Read in a world of its own, which the page's scripts cannot reach.
constexpr const char* kWorld = "vornik-file-chooser";
// Focus inside a frame shows in the outer document as the frame element, so the loop goes down
// until it reaches the focused element itself. A frame of another origin gives a null
// contentDocument: the loop stops there, the frame is no input, and the answer is false.
constexpr const char* kAsksForFolder =
    "(() => { let e = document.activeElement;"
    " while (e && e.contentDocument) { e = e.contentDocument.activeElement; }"
    " return !!(e && e.localName === 'input' && e.type === 'file' && e.webkitdirectory); })()";

struct Choice {
  Choice(GtkWindow* parent, WebKitFileChooserRequest* asked)
      : window(parent), request(WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(asked))) {
    // The window may be closed before the page's answer comes back.
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  }
  // If the window went first, the weak pointer has already set `window` to null, and there is
  // nothing left to unregister from.
  ~Choice() {
    if (window != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    }
  }
  // The window holds the address of this object's `window` member, so a copy would carry a pointer
  // that is not registered and never cleared.
  Choice(const Choice&) = delete;
  Choice& operator=(const Choice&) = delete;

  GtkWindow* window;
  ObjectPtr<WebKitFileChooserRequest> request;
  bool folder = false;
  // Released with the choice, once it has answered.
  ObjectPtr<GtkFileChooserNative> dialog;
};

void on_response(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* choice = static_cast<Choice*>(data);
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    ObjectPtr<GListModel> files(gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog)));
    for (guint i = 0; i < g_list_model_get_n_items(files.get()); ++i) {
      ObjectPtr<GFile> file(G_FILE(g_list_model_get_item(files.get(), i)));
      CharPtr path(g_file_get_path(file.get()));
      // A file without a local path, as on some remote mounts, gives null here and is left out.
      if (!path) {
        continue;
      }
      if (choice->folder) {
        std::vector<std::string> found = files_under_folder(path.get());
        paths.insert(paths.end(), found.begin(), found.end());
      } else {
        paths.emplace_back(path.get());
      }
    }
  }
  // Empty after a cancelled dialog, but also after accepting a folder in which nothing was found;
  // the request is cancelled in both cases.
  if (paths.empty()) {
    webkit_file_chooser_request_cancel(choice->request.get());
  } else {
    std::vector<const char*> names;
    for (const auto& path : paths) {
      names.push_back(path.c_str());
    }
    // The engine reads the array up to a null entry. The names point into `paths`, which must stay
    // unchanged until the call is made.
    names.push_back(nullptr);
    webkit_file_chooser_request_select_files(choice->request.get(), names.data());
  }
  // This also releases the dialog whose signal is running; the emission keeps a reference of its
  // own until the handlers return.
  delete choice;
}

void open_chooser(Choice* choice, bool folder) {
  choice->folder = folder;
  WebKitFileChooserRequest* request = choice->request.get();
  bool multiple = webkit_file_chooser_request_get_select_multiple(request) != FALSE;
  const char* title = folder ? "Select Folder" : multiple ? "Select Files" : "Select File";
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title, choice->window,
      folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      folder ? "_Select" : "_Open", "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // A folder is chosen alone even where the input takes several files, since its contents already
  // make up the list. The type filter below is skipped for folders too, as it describes files.
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple && !folder);
  if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request);
      filter != nullptr && !folder) {
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog), filter);
  }
  // GTK does not keep a native dialog alive by showing it, so the choice must own it until the
  // response.
  choice->dialog.reset(dialog);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), choice);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void on_folder_answer(GObject* source, GAsyncResult* result, gpointer data) {
  auto* choice = static_cast<Choice*>(data);
  ObjectPtr<JSCValue> value(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
  // A script that failed gives no value, which counts as a plain file input.
  bool folder = value && jsc_value_to_boolean(value.get());
  if (choice->window == nullptr) {
    webkit_file_chooser_request_cancel(choice->request.get());
    delete choice;
    return;
  }
  open_chooser(choice, folder);
}

gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                             gpointer window) {
  auto* choice = new Choice(GTK_WINDOW(window), request);
  webkit_web_view_evaluate_javascript(view, kAsksForFolder, -1, kWorld, nullptr, nullptr,
                                      on_folder_answer, choice);
  // TRUE tells the engine that the request is taken; the reference in the Choice keeps it valid
  // until the later answer.
  return TRUE;
}

}  // namespace

void attach_file_chooser(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), window);
}

}  // namespace vornik::platform::gtk
