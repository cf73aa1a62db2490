/*
 * Chooses the dialog for a file input and turns the user's choice into the paths the page gets.
 * The mode set in the first step steers the second, so files_for_page needs the dialog the choice
 * was made in.
 */
#include "web_features/file_chooser_dialog.hpp"

#include "web_features/file_chooser_texts.hpp"
#include "web_features/folder_upload.hpp"

namespace vornik {

FileChooserDialog file_chooser_dialog(const FileChooserAsk& ask) {
  namespace texts = file_chooser_texts;
  // Tested before multiple, so an input that asks for both gets the folder dialog.
  if (ask.folder) {
    return {FileChooserDialog::Mode::SelectFolder, texts::kSelectFolder, texts::kSelectButton,
            texts::kCancelButton, false};
  }
  if (ask.multiple) {
    return {FileChooserDialog::Mode::OpenFiles, texts::kSelectFiles, texts::kOpenButton,
            texts::kCancelButton, true};
  }
  return {FileChooserDialog::Mode::OpenFile, texts::kSelectFile, texts::kOpenButton,
          texts::kCancelButton, true};
}

std::vector<std::string> files_for_page(const FileChooserDialog& dialog,
                                        const std::vector<std::string>& chosen) {
  if (dialog.mode != FileChooserDialog::Mode::SelectFolder) {
    return chosen;
  }
  std::vector<std::string> files;
  for (const auto& folder : chosen) {
    std::vector<std::string> found = files_under_folder(folder);
    // Appended, so files stay grouped by folder in the order of chosen.
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

}  // namespace vornik
