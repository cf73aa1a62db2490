#pragma once

// The scripts by which a shell learns of the frames of its web view, all in the frames world
// (kFrameWorld). The note runs at document start in every frame below the top and posts its
// document's origin and address, on two lines, to kFrameHandler. The others are bodies of
// functions run in the top-level document: the search, with `target` an address, answers
// whether a frame's source may be that address; the reload starts the load of the frames whose
// source is `target` again; the blank check answers whether the document shows nothing at all.

#include <string_view>

namespace vornik {

extern const std::string_view kFrameNoteScript;
extern const std::string_view kFrameSearchScript;
extern const std::string_view kFrameReloadScript;
extern const std::string_view kBlankCheckScript;

}  // namespace vornik
