/*
 * Gathers the notes that the frames of one web view post as strings, and runs scripts in the page
 * to find or reload the frames with a given source. The content manager's handler puts each string
 * into notes_, which starts empty again when a new top-level document commits. attach also hangs
 * the object on the view, where frame_notes_of finds it until the destructor takes it off.
 */
#include "platform/gtk/frame_notes.hpp"

#include <utility>

#include "names/shared_names.hpp"
#include "page/frame_scripts.hpp"
#include "platform/gtk/script_calls.hpp"
#include "platform/gtk/script_messages.hpp"

namespace vornik::platform::gtk {
namespace {

constexpr char kNotesKey[] = "vornik-frame-notes";

// The frame script's one argument: the address it looks for.
GVariant* target_argument(const std::string& uri) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "target", "s", uri.c_str());
  return g_variant_dict_end(&arguments);
}

}  // namespace

FrameNotes::~FrameNotes() {
  // Both script calls share this cancellable, so one cancel reaches whatever is still waiting for
  // a result.
  g_cancellable_cancel(cancellable_.get());
  if (content_ != nullptr && listening_ != 0) {
    g_signal_handler_disconnect(content_.get(), listening_);
  }
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_set_data(G_OBJECT(view_), kNotesKey, nullptr);
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
}

void FrameNotes::install(WebKitUserContentManager* content) {
  // A reference of its own keeps the manager alive until the destructor has disconnected the
  // handler by its id.
  content_.reset(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content)));
  listening_ =
      listen_to_script_messages(content, kFrameHandler, kFrameWorld, [this](JSCValue* value) {
        if (!jsc_value_is_string(value)) {
          return;
        }
        CharPtr text(jsc_value_to_string(value));
        if (text) {
          notes_.add(text.get());
        }
      });
}

const FrameNotes* frame_notes_of(WebKitWebView* view) {
  return static_cast<const FrameNotes*>(g_object_get_data(G_OBJECT(view), kNotesKey));
}

void FrameNotes::attach(WebKitWebView* view) {
  view_ = view;
  g_object_set_data(G_OBJECT(view_), kNotesKey, this);
  // GLib sets view_ to null if the view is finalized first; the destructor and both script calls
  // test for that.
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  g_signal_connect(view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     // Notes of the new document's frames can only come after its commit.
                     if (event == WEBKIT_LOAD_COMMITTED) {
                       static_cast<FrameNotes*>(self)->notes_.clear();
                     }
                   }),
                   this);
}

void FrameNotes::find_frame_source(const std::string& uri, std::function<void(bool)> done) {
  if (view_ == nullptr) {
    return;
  }
  // Only a boolean false gives `done` false: a null value, a string or a number gives true.
  call_script(
      view_, kFrameSearchScript, target_argument(uri), kFrameWorld, cancellable_.get(),
      [done = std::move(done)](WebKitWebView*, JSCValue* value) {
        // What cannot be looked at counts as a frame's.
        done(value == nullptr || !jsc_value_is_boolean(value) || jsc_value_to_boolean(value));
      });
}

void FrameNotes::reload_frame_source(const std::string& uri) {
  if (view_ == nullptr) {
    return;
  }
  call_script(view_, kFrameReloadScript, target_argument(uri), kFrameWorld, cancellable_.get());
}

}  // namespace vornik::platform::gtk
