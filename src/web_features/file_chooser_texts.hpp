#pragma once

// The words of the file chooser the page's <input type=file> opens. An underscore marks the
// letter of a button's keyboard shortcut.

namespace vornik::file_chooser_texts {

inline constexpr const char* kSelectFolder = "Select Folder";
inline constexpr const char* kSelectFiles = "Select Files";
inline constexpr const char* kSelectFile = "Select File";
inline constexpr const char* kSelectButton = "_Select";
inline constexpr const char* kOpenButton = "_Open";
inline constexpr const char* kCancelButton = "_Cancel";

}  // namespace vornik::file_chooser_texts
