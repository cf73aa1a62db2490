#pragma once

// What the frames of a view tell of their documents: the note of frame_note.js, read here, and
// the frames known under the current top-level document.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell.hpp"

namespace vornik {

// A note as frame_note.js posts it: the document's origin, a line break, its address. Nothing
// for text that is not one: no line break, an empty origin, or a second line break (neither an
// origin nor a serialized address holds one).
std::optional<shell::FrameDocument> parse_frame_note(std::string_view note);

// The frames' documents and their origins, each once, in the order they were first told.
class FrameNoteList {
 public:
  // A note that is not one is dropped.
  void add(std::string_view note);
  // The frames of the last top-level document went with it.
  void clear();

  const std::vector<std::string>& origins() const { return origins_; }
  const std::vector<shell::FrameDocument>& documents() const { return documents_; }

 private:
  std::vector<std::string> origins_;
  std::vector<shell::FrameDocument> documents_;
};

}  // namespace vornik
