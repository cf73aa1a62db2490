/*
 * Settles on one problem by precedence: a reason known beforehand outranks whatever the engine
 * reports, even a cancel, and only then does the kind of failure decide.
 */
#include "downloads/engine_failure.hpp"

#include "downloads/download_file.hpp"

namespace vornik {

std::optional<DownloadProblem> problem_after_engine_failure(std::optional<DownloadProblem> known,
                                                            EngineFailure failure,
                                                            bool out_of_space,
                                                            std::string_view folder) {
  if (known) {
    return known;
  }
  switch (failure) {
    case EngineFailure::CancelledByUser:
      return std::nullopt;
    case EngineFailure::Destination:
      // The full-disk flag comes first; the folder is examined only without it.
      return out_of_space ? DownloadProblem::NoSpace : problem_of_folder(folder);
    case EngineFailure::Transfer:
      break;
  }
  return DownloadProblem::Interrupted;
}

}  // namespace vornik
