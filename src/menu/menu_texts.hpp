#pragma once

// The words of the window's menu bar: the menus' titles and their items' labels.

#include <string>
#include <string_view>

namespace vornik::menu_texts {

// The first menu is titled with the product's name, and its first item is "About " and that name.
inline constexpr std::string_view kAboutPrefix = "About ";

inline constexpr std::string_view kFileMenu = "File";
inline constexpr std::string_view kEditMenu = "Edit";
inline constexpr std::string_view kViewMenu = "View";
inline constexpr std::string_view kWindowMenu = "Window";
inline constexpr std::string_view kHelpMenu = "Help";

inline constexpr std::string_view kAllowNotifications = "Allow Notifications";
inline constexpr std::string_view kQuit = "Quit";
inline constexpr std::string_view kOpenInBrowser = "Open in Browser";
inline constexpr std::string_view kCloseWindow = "Close Window";
inline constexpr std::string_view kPrint = "Print\u2026";
inline constexpr std::string_view kUndo = "Undo";
inline constexpr std::string_view kRedo = "Redo";
inline constexpr std::string_view kCut = "Cut";
inline constexpr std::string_view kCopy = "Copy";
inline constexpr std::string_view kPaste = "Paste";
inline constexpr std::string_view kSelectAll = "Select All";
inline constexpr std::string_view kFind = "Find\u2026";
inline constexpr std::string_view kFindNext = "Find Next";
inline constexpr std::string_view kFindPrevious = "Find Previous";
inline constexpr std::string_view kReload = "Reload";
inline constexpr std::string_view kReloadBypassingCache = "Reload Without Cache";
inline constexpr std::string_view kZoomIn = "Zoom In";
inline constexpr std::string_view kZoomOut = "Zoom Out";
inline constexpr std::string_view kActualSize = "Actual Size";
inline constexpr std::string_view kFullScreen = "Full Screen";
inline constexpr std::string_view kMinimize = "Minimize";
// The window's own zoom: between its own size and the whole screen's.
inline constexpr std::string_view kZoomWindow = "Zoom";

inline std::string about_label(std::string_view product_name) {
  return std::string(kAboutPrefix) + std::string(product_name);
}

}  // namespace vornik::menu_texts
