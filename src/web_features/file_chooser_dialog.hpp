#pragma once

// The file chooser a page's <input type=file> opens: what it looks like for what the input asks,
// and what the page is handed of what the user chose.

#include <string>
#include <vector>

namespace vornik {

// What the input asked for: the engine says whether it takes several files; the input itself
// (webkitdirectory, read by kFileChooserFolderScript) whether it takes a folder.
struct FileChooserAsk {
  bool folder = false;
  bool multiple = false;
};

struct FileChooserDialog {
  enum class Mode { OpenFile, OpenFiles, SelectFolder } mode = Mode::OpenFile;
  const char* title = nullptr;
  const char* accept = nullptr;
  const char* cancel = nullptr;
  // Whether the page's list of file types is offered: a folder has no type.
  bool filter_by_type = true;
};

// A folder input picks one folder, whatever the engine says of several; any other input picks
// one file or, when it takes several, any number of them.
FileChooserDialog file_chooser_dialog(const FileChooserAsk& ask);

// What the page gets of the paths the user chose in that dialog: a chosen folder becomes the
// files under it (files_under_folder), a chosen file itself. Empty when there is nothing to
// give, which the page takes as the chooser cancelled.
std::vector<std::string> files_for_page(const FileChooserDialog& dialog,
                                        const std::vector<std::string>& chosen);

}  // namespace vornik
