/*
 * Splits a frame's note into origin and address, and gathers the results in two lists, each
 * searched before an entry is added.
 */
#include "page/frame_notes.hpp"

#include <algorithm>
#include <utility>

namespace vornik {

std::optional<shell::FrameDocument> parse_frame_note(std::string_view note) {
  std::size_t line = note.find('\n');
  // An empty origin is refused, but an empty address after the line break passes.
  if (line == std::string_view::npos || line == 0) {
    return std::nullopt;
  }
  std::string_view address = note.substr(line + 1);
  if (address.find('\n') != std::string_view::npos) {
    return std::nullopt;
  }
  return shell::FrameDocument{std::string(note.substr(0, line)), std::string(address)};
}

void FrameNoteList::add(std::string_view note) {
  auto document = parse_frame_note(note);
  if (!document) {
    return;
  }
  if (std::find(documents_.begin(), documents_.end(), *document) == documents_.end()) {
    documents_.push_back(*document);
  }
  if (std::find(origins_.begin(), origins_.end(), document->origin) == origins_.end()) {
    // Moving empties the document's origin, so this has to follow the copy into documents_.
    origins_.push_back(std::move(document->origin));
  }
}

void FrameNoteList::clear() {
  origins_.clear();
  documents_.clear();
}

}  // namespace vornik
