#pragma once

// What a folder chosen for an upload input gives the page: the engine takes a chosen folder for
// one file, and the page asked for the files in it.

#include <string>
#include <vector>

namespace vornik {

// Every regular file under the folder, at any depth, in the order the folder lists them. A link
// is never followed, to a file or a folder: what it points at may lie outside the folder the user
// chose. A folder that cannot be read gives what was found before it.
std::vector<std::string> files_under_folder(const std::string& folder);

}  // namespace vornik
