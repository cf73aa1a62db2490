#pragma once

// What the shell learns of the frames of one web view: the origins of the documents its frames
// have had under the current top-level document, and whether an address is the source of a
// frame that the top-level document made.

#include <webkit/webkit.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "page/frame_notes.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "shell/shell.hpp"

namespace vornik::platform::gtk {

class FrameNotes {
 public:
  FrameNotes() = default;
  ~FrameNotes();
  FrameNotes(const FrameNotes&) = delete;
  FrameNotes& operator=(const FrameNotes&) = delete;

  // Before the view is made: the handler the frame-note script (document_scripts) posts to.
  void install(WebKitUserContentManager* content);
  // Once the view is made: the notes start again with each top-level document.
  void attach(WebKitWebView* view);

  const std::vector<std::string>& frame_origins() const { return notes_.origins(); }
  const std::vector<shell::FrameDocument>& frame_documents() const { return notes_.documents(); }
  // A note as the frames send it (parse_frame_note).
  void add_note(std::string_view note) { notes_.add(note); }

  // Calls `done` with whether a frame element of the top-level document (or of a document of
  // its origin in a frame) has `uri` as its source; with true when that cannot be found out.
  // Never called once this object is gone.
  void find_frame_source(const std::string& uri, std::function<void(bool)> done);
  // The frames whose source is `uri` start their load of it again.
  void reload_frame_source(const std::string& uri);

 private:
  ObjectPtr<WebKitUserContentManager> content_;
  WebKitWebView* view_ = nullptr;
  ObjectPtr<GCancellable> cancellable_{g_cancellable_new()};
  gulong listening_ = 0;
  FrameNoteList notes_;
};

// The notes of the view's frames, for those who only have the view; null before attach.
const FrameNotes* frame_notes_of(WebKitWebView* view);

}  // namespace vornik::platform::gtk
