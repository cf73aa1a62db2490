#include "platform/gtk/frame_notes.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/gtk/scripts.hpp"

namespace vornik::platform::gtk {
namespace {

void on_note(WebKitUserContentManager*, JSCValue* value, gpointer self);

}  // namespace

namespace {
constexpr char kNotesKey[] = "vornik-frame-notes";
}  // namespace

FrameNotes::~FrameNotes() {
  g_cancellable_cancel(cancellable_.get());
  if (content_ != nullptr) {
    g_signal_handlers_disconnect_by_data(content_.get(), this);
  }
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_set_data(G_OBJECT(view_), kNotesKey, nullptr);
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
}

void FrameNotes::install(WebKitUserContentManager* content) {
  content_.reset(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content)));
  webkit_user_content_manager_register_script_message_handler(content, kFrameHandler, kFrameWorld);
  std::string signal = std::string("script-message-received::") + kFrameHandler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_note), this);
  add_user_script(content, kFrameNoteScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, kFrameWorld);
}

const FrameNotes* frame_notes_of(WebKitWebView* view) {
  return static_cast<const FrameNotes*>(g_object_get_data(G_OBJECT(view), kNotesKey));
}

void FrameNotes::attach(WebKitWebView* view) {
  view_ = view;
  g_object_set_data(G_OBJECT(view_), kNotesKey, this);
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  g_signal_connect(view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     // The frames of the last top-level document went with it; notes of the
                     // new one's frames can only come after its commit.
                     if (event == WEBKIT_LOAD_COMMITTED) {
                       static_cast<FrameNotes*>(self)->origins_.clear();
                       static_cast<FrameNotes*>(self)->documents_.clear();
                     }
                   }),
                   this);
}

void FrameNotes::add_note(std::string_view note) {
  std::size_t line = note.find('\n');
  shell::FrameDocument document{
      std::string(note.substr(0, line)),
      line == std::string_view::npos ? "" : std::string(note.substr(line + 1))};
  if (std::find(documents_.begin(), documents_.end(), document) == documents_.end()) {
    documents_.push_back(document);
  }
  if (std::find(origins_.begin(), origins_.end(), document.origin) == origins_.end()) {
    origins_.push_back(std::move(document.origin));
  }
}

void FrameNotes::find_frame_source(const std::string& uri, std::function<void(bool)> done) {
  if (view_ == nullptr) {
    return;
  }
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "target", "s", uri.c_str());
  std::string body(kFrameSearchScript);
  auto* waiting = new std::function<void(bool)>(std::move(done));
  webkit_web_view_call_async_javascript_function(
      view_, body.c_str(), static_cast<gssize>(body.size()), g_variant_dict_end(&arguments),
      kFrameWorld, nullptr, cancellable_.get(),
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(bool)>> pending(
            static_cast<std::function<void(bool)>*>(data));
        GError* failure = nullptr;
        ObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &failure));
        ErrorPtr error(failure);
        if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
          return;
        }
        // What cannot be looked at counts as a frame's.
        bool found =
            !value || !jsc_value_is_boolean(value.get()) || jsc_value_to_boolean(value.get());
        (*pending)(found);
      },
      waiting);
}

void FrameNotes::reload_frame_source(const std::string& uri) {
  if (view_ == nullptr) {
    return;
  }
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "target", "s", uri.c_str());
  std::string body(kFrameReloadScript);
  webkit_web_view_call_async_javascript_function(
      view_, body.c_str(), static_cast<gssize>(body.size()), g_variant_dict_end(&arguments),
      kFrameWorld, nullptr, cancellable_.get(), nullptr, nullptr);
}

namespace {

void on_note(WebKitUserContentManager*, JSCValue* value, gpointer self) {
  if (!jsc_value_is_string(value)) {
    return;
  }
  CharPtr text(jsc_value_to_string(value));
  static_cast<FrameNotes*>(self)->add_note(text ? text.get() : "null");
}

}  // namespace

}  // namespace vornik::platform::gtk
