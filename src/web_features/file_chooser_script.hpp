#pragma once

// The file chooser's question to the page (file_chooser_folder.js): the body of a function run
// in the top-level document, in kProgramWorld, that answers whether the input which opened the
// chooser asks for a folder.

#include <string_view>

namespace vornik {

extern const std::string_view kFileChooserFolderScript;

}  // namespace vornik
