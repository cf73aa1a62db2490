#pragma once

// Why a download of the engine's was not saved, each with the text the window shows.

#include <string_view>

namespace vornik {

enum class DownloadProblem {
  NoSpace,        // the disk is full
  NotWritable,    // the folder is read-only or not ours
  FolderMissing,  // no Downloads folder, or a file in its place
  Interrupted,    // the server stopped sending
  NotSaved,       // anything else the system refused
};

std::string_view problem_text(DownloadProblem problem);

}  // namespace vornik
