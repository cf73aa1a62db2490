/*
 * Follows drags over the web view and matches the files they carry with the page's questions for
 * them. A new drag reaches drag_entered, which tells the page's world whether files are coming and
 * starts an asynchronous read; files_read then announces names and types and hands the paths to
 * the shared rules in DroppedFiles. Questions arrive separately through on_question, and either
 * side may complete an answer, which answer_all passes on. One FileDrop, owned by the view, holds
 * this state.
 */
#include "platform/gtk/file_drop.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "names/shared_names.hpp"
#include "platform/gtk/file_drop_answer.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/script_calls.hpp"
#include "platform/gtk/script_messages.hpp"
#include "web_features/file_drop_rules.hpp"

namespace vornik::platform::gtk {
namespace {

constexpr const char* kWorld = kFileDropWorld;
constexpr const char* kHandler = kFileDropHandler;

// Tells the page's world what the drag over the view carries from outside: `files` is a JSON
// array of names and types, or null for a drag that carries none.
void say_ahead(WebKitWebView* view, const std::string& files) {
  // The text is spliced in as script source, so it must be a complete JSON value.
  run_script(view, std::string(kFileDropAhead) + "(" + files + ")", kWorld);
}

// What the window knows of the drag over its view, and the page's questions once it dropped.
struct FileDrop {
  // Not a reference of its own: the view owns this object, and holding the view would keep both
  // alive for good.
  WebKitWebView* view = nullptr;
  ObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  // Held, so that a later drag's drop cannot take its address and pass for it.
  ObjectPtr<GdkDrop> drop;
  DroppedFiles<PageQuestion> files;
  ObjectPtr<WebKitUserContentManager> content;
  gulong question = 0;
  // Cancelling makes a read still under way end in files_read with the cancelled error, and
  // disconnecting stops questions that would reach a deleted object.
  ~FileDrop() {
    g_cancellable_cancel(cancellable.get());
    g_signal_handler_disconnect(content.get(), question);
  }
};

void answer_all(FileDrop* self, DroppedFiles<PageQuestion>::Answers answers) {
  for (auto& [question, paths] : answers) {
    answer_with_files(std::move(question), self->view, std::move(paths));
  }
}

void files_read(GObject* source, GAsyncResult* result, gpointer data) {
  GError* raw_error = nullptr;
  const GValue* value = gdk_drop_read_value_finish(GDK_DROP(source), result, &raw_error);
  ErrorPtr error(raw_error);
  // Must come before data is touched: after a cancel the FileDrop is already gone.
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return;
  }
  auto* self = static_cast<FileDrop*>(data);
  // A newer drag has taken over while this one was read; its paths must not answer for the new
  // one.
  if (GDK_DROP(source) != self->drop.get()) {
    return;
  }
  std::vector<std::string> paths;
  // A failed read leaves the list empty, and the steps below still run with no paths.
  if (value != nullptr && G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) {
    for (auto* item = static_cast<GSList*>(g_value_get_boxed(value)); item != nullptr;
         item = item->next) {
      CharPtr path(g_file_get_path(G_FILE(item->data)));
      if (path) {
        paths.emplace_back(path.get());
      }
    }
  }
  auto named = nlohmann::json::array();
  for (const auto& path : paths) {
    CharPtr name(g_path_get_basename(path.c_str()));
    // Guessed from the name alone; the contents are not opened while the drag is still going on.
    CharPtr guess(g_content_type_guess(name.get(), nullptr, 0, nullptr));
    CharPtr mime(g_content_type_get_mime_type(guess.get()));
    named.push_back({{kFileDropNameKey, name.get()}, {kFileDropTypeKey, mime ? mime.get() : ""}});
  }
  // File names need not be UTF-8, and dump would throw on such bytes; they are replaced instead.
  say_ahead(self->view, named.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  answer_all(self, self->files.files_read(std::move(paths)));
}

void drag_entered(GtkDropControllerMotion* motion, double, double, gpointer data) {
  auto* self = static_cast<FileDrop*>(data);
  GdkDrop* drop = gtk_drop_controller_motion_get_drop(motion);
  // Motion events call this over and over for one drag; only the first with a given drop goes
  // further.
  if (drop == nullptr || drop == self->drop.get()) {
    return;
  }
  self->drop.reset(GDK_DROP(g_object_ref(drop)));
  // A drag of this program (the page's own, above all) has a drag of its own here.
  DragSource source =
      gdk_drop_get_drag(drop) == nullptr ? DragSource::AnotherProgram : DragSource::ThisProgram;
  bool offers_files =
      gdk_content_formats_contain_gtype(gdk_drop_get_formats(drop), GDK_TYPE_FILE_LIST) != FALSE;
  auto entered = self->files.drag_entered(source, offers_files);
  // Answers the rules release because a new drag began go out before the page hears of that drag.
  answer_all(self, std::move(entered.answers));
  // An empty array says files are coming with names to follow from files_read; null says there are
  // none.
  say_ahead(self->view, entered.read_files ? "[]" : "null");
  if (entered.read_files) {
    gdk_drop_read_value_async(drop, GDK_TYPE_FILE_LIST, G_PRIORITY_DEFAULT, self->cancellable.get(),
                              files_read, self);
  }
}

void on_question(FileDrop* self, JSCValue* message, WebKitScriptMessageReply* reply) {
  // Both are borrowed from the callback, so references are taken: the answer may come much later.
  PageQuestion question{
      ReplyPtr(webkit_script_message_reply_ref(reply)),
      ObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))))};
  answer_all(self, self->files.asked(std::move(question)));
}

}  // namespace

void attach_file_drop(WebKitWebView* view) {
  auto* self = new FileDrop;
  self->view = view;
  g_object_set_data_full(
      G_OBJECT(view), "vornik-file-drop", self,
      +[](gpointer data) { delete static_cast<FileDrop*>(data); });

  GtkEventController* motion = gtk_drop_controller_motion_new();
  g_signal_connect(motion, "enter", G_CALLBACK(drag_entered), self);
  // The same handler serves both signals, so a drop that was not available on entering is picked
  // up at the next movement.
  g_signal_connect(motion, "motion", G_CALLBACK(drag_entered), self);
  gtk_widget_add_controller(GTK_WIDGET(view), motion);

  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  // Held so that the destructor can still disconnect from it while the view is being torn down.
  self->content.reset(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content)));
  self->question = listen_to_script_messages_with_reply(
      content, kHandler, kWorld, [self](JSCValue* message, WebKitScriptMessageReply* reply) {
        on_question(self, message, reply);
      });
}

}  // namespace vornik::platform::gtk
