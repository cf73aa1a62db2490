#pragma once

// Why a download the engine gave up on was not saved.

#include <optional>
#include <string_view>

#include "downloads/download_problem.hpp"

namespace vornik {

enum class EngineFailure {
  CancelledByUser,
  // Writing the file failed.
  Destination,
  // Anything else: the server or the network stopped.
  Transfer,
};

// `known`, when the program already knew why (said before any byte was fetched); none for a
// download the user cancelled; else the failure's own problem. The engine says only that the
// file failed, in the system's words: `out_of_space` when those were the words for a full disk,
// otherwise the folder tells.
std::optional<DownloadProblem> problem_after_engine_failure(std::optional<DownloadProblem> known,
                                                            EngineFailure failure,
                                                            bool out_of_space,
                                                            std::string_view folder);

}  // namespace vornik
