/*
 * Picks the fixed sentence shown for a download problem; the views point at constants, so they
 * stay valid for the whole run.
 */
#include "downloads/download_problem.hpp"

#include "downloads/download_texts.hpp"

namespace vornik {

std::string_view problem_text(DownloadProblem problem) {
  switch (problem) {
    case DownloadProblem::NoSpace:
      return kDownloadNoSpaceText;
    case DownloadProblem::NotWritable:
      return kDownloadNotWritableText;
    case DownloadProblem::FolderMissing:
      return kDownloadFolderMissingText;
    case DownloadProblem::Interrupted:
      return kDownloadInterruptedText;
    // Shares the final return with any value that has no case.
    case DownloadProblem::NotSaved:
      break;
  }
  return kDownloadNotSavedText;
}

}  // namespace vornik
