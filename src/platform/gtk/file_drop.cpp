#include "platform/gtk/file_drop.hpp"

#include <glib/gstdio.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/scripts.hpp"

namespace vornik::platform::gtk {
namespace {

constexpr const char* kWorld = kFileDropWorld;
constexpr const char* kHandler = kFileDropHandler;

// Tells the page's world what the drag over the view carries from outside: `files` is a JSON
// array of names and types, or null for a drag that carries none.
void say_ahead(WebKitWebView* view, const std::string& files) {
  std::string script = std::string(kFileDropAhead) + "(" + files + ")";
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, kWorld, nullptr, nullptr, nullptr,
                                      nullptr);
}

struct DroppedFile {
  std::string path;
  std::string name;
  std::string type;
  double modified = 0;
  std::string base64;
};

// What the window knows of the drag over its view, and the page's question once it dropped.
struct FileDrop {
  WebKitWebView* view = nullptr;
  ObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  // Held, so that a later drag's drop cannot take its address and pass for it.
  ObjectPtr<GdkDrop> drop;
  bool read = false;
  std::vector<std::string> paths;
  std::vector<std::pair<WebKitScriptMessageReply*, ObjectPtr<JSCContext>>> waiting;
  ObjectPtr<WebKitUserContentManager> content;
  gulong question = 0;
  ~FileDrop() {
    g_cancellable_cancel(cancellable.get());
    g_signal_handler_disconnect(content.get(), question);
    for (auto& pending : waiting) {
      webkit_script_message_reply_unref(pending.first);
    }
  }
};

struct Answer {
  WebKitScriptMessageReply* reply;
  ObjectPtr<JSCContext> context;
  std::vector<DroppedFile> files;
  std::size_t pending = 0;
};

void finish(Answer* answer) {
  JSCContext* context = answer->context.get();
  ObjectPtr<JSCValue> list(jsc_value_new_array(context, G_TYPE_NONE));
  guint index = 0;
  for (const auto& file : answer->files) {
    if (file.base64.empty() && file.name.empty()) {
      continue;
    }
    ObjectPtr<JSCValue> entry(jsc_value_new_object(context, nullptr, nullptr));
    auto set = [&](const char* key, JSCValue* value) {
      jsc_value_object_set_property(entry.get(), key, value);
      g_object_unref(value);
    };
    set("name", jsc_value_new_string(context, file.name.c_str()));
    set("type", jsc_value_new_string(context, file.type.c_str()));
    set("modified", jsc_value_new_number(context, file.modified));
    set("data", jsc_value_new_string(context, file.base64.c_str()));
    jsc_value_object_set_property_at_index(list.get(), index++, entry.get());
  }
  webkit_script_message_reply_return_value(answer->reply, list.get());
  webkit_script_message_reply_unref(answer->reply);
  list.reset();
  delete answer;
}

void file_loaded(GObject* source, GAsyncResult* result, gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  char* contents = nullptr;
  gsize size = 0;
  CharPtr path(g_file_get_path(G_FILE(source)));
  if (g_file_load_contents_finish(G_FILE(source), result, &contents, &size, nullptr, nullptr)) {
    for (auto& file : answer->files) {
      if (file.path == path.get() && file.name.empty()) {
        CharPtr name(g_path_get_basename(file.path.c_str()));
        CharPtr guess(g_content_type_guess(name.get(), reinterpret_cast<const guchar*>(contents),
                                           size, nullptr));
        CharPtr mime(g_content_type_get_mime_type(guess.get()));
        GStatBuf info;
        if (g_stat(file.path.c_str(), &info) == 0) {
          file.modified = static_cast<double>(info.st_mtime) * 1000.0;
        }
        file.name = name.get();
        file.type = mime ? mime.get() : "";
        CharPtr encoded(g_base64_encode(reinterpret_cast<const guchar*>(contents), size));
        file.base64 = encoded.get();
        break;
      }
    }
    g_free(contents);
  }
  if (--answer->pending == 0) {
    finish(answer);
  }
}

// Gives the files of the drop once, to one question: a later question gets none.
void answer_with_files(FileDrop* self, WebKitScriptMessageReply* reply, JSCContext* context) {
  auto* answer =
      new Answer{reply, ObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(context))), {}, 0};
  std::vector<std::string> paths;
  paths.swap(self->paths);
  for (const auto& path : paths) {
    answer->files.push_back(DroppedFile{path, "", "", 0, ""});
  }
  answer->pending = paths.size();
  if (paths.empty()) {
    finish(answer);
    return;
  }
  for (const auto& path : paths) {
    ObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    g_file_load_contents_async(file.get(), nullptr, file_loaded, answer);
  }
}

void files_read(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  const GValue* value = gdk_drop_read_value_finish(GDK_DROP(source), result, &error);
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;
  }
  g_clear_error(&error);
  auto* self = static_cast<FileDrop*>(data);
  if (GDK_DROP(source) != self->drop.get()) {
    return;
  }
  self->read = true;
  if (value != nullptr && G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) {
    for (auto* item = static_cast<GSList*>(g_value_get_boxed(value)); item != nullptr;
         item = item->next) {
      CharPtr path(g_file_get_path(G_FILE(item->data)));
      if (path) {
        self->paths.emplace_back(path.get());
      }
    }
  }
  auto named = nlohmann::json::array();
  for (const auto& path : self->paths) {
    CharPtr name(g_path_get_basename(path.c_str()));
    CharPtr guess(g_content_type_guess(name.get(), nullptr, 0, nullptr));
    CharPtr mime(g_content_type_get_mime_type(guess.get()));
    named.push_back({{"name", name.get()}, {"type", mime ? mime.get() : ""}});
  }
  say_ahead(self->view, named.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  std::vector<std::pair<WebKitScriptMessageReply*, ObjectPtr<JSCContext>>> waiting;
  waiting.swap(self->waiting);
  for (auto& [reply, context] : waiting) {
    answer_with_files(self, reply, context.get());
  }
}

void drag_entered(GtkDropControllerMotion* motion, double, double, gpointer data) {
  auto* self = static_cast<FileDrop*>(data);
  GdkDrop* drop = gtk_drop_controller_motion_get_drop(motion);
  if (drop == nullptr || drop == self->drop.get()) {
    return;
  }
  // A new drag: whatever the last one carried is no longer the user's to give.
  self->drop.reset(GDK_DROP(g_object_ref(drop)));
  self->paths.clear();
  // A drag of this program (the page's own, above all) is never a file from outside.
  bool external = gdk_drop_get_drag(drop) == nullptr;
  self->read = !external ||
               !gdk_content_formats_contain_gtype(gdk_drop_get_formats(drop), GDK_TYPE_FILE_LIST);
  say_ahead(self->view, self->read ? "null" : "[]");
  if (!self->read) {
    gdk_drop_read_value_async(drop, GDK_TYPE_FILE_LIST, G_PRIORITY_DEFAULT, self->cancellable.get(),
                              files_read, self);
  }
}

gboolean on_question(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                     gpointer data) {
  auto* self = static_cast<FileDrop*>(data);
  webkit_script_message_reply_ref(reply);
  JSCContext* context = jsc_value_get_context(message);
  if (!self->read) {
    self->waiting.emplace_back(reply, ObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(context))));
  } else {
    answer_with_files(self, reply, context);
  }
  return TRUE;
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
  g_signal_connect(motion, "motion", G_CALLBACK(drag_entered), self);
  gtk_widget_add_controller(GTK_WIDGET(view), motion);

  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandler, kWorld);
  std::string signal = std::string("script-message-with-reply-received::") + kHandler;
  self->content.reset(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content)));
  self->question = g_signal_connect(content, signal.c_str(), G_CALLBACK(on_question), self);
  WebKitUserScript* script = webkit_user_script_new_for_world(
      std::string(kFileDropScript).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace vornik::platform::gtk
