#pragma once

// Which of the engine's context-menu items the main window offers.

#include <vector>

namespace vornik {

// The kinds of item the engine puts in a page's context menu, as far as the choice cares.
enum class ContextMenuItemKind {
  DownloadLinkedFile,
  DownloadImage,
  DownloadVideo,
  DownloadAudio,
  OpenLinkInNewWindow,
  OpenImageInNewWindow,
  OpenFrameInNewWindow,
  OpenVideoInNewWindow,
  OpenAudioInNewWindow,
  Separator,
  Other,
};

// Downloads that the engine starts are cancelled and no second window is ever opened, so the
// items that lead there would do nothing; every other item stays. A separator stays only
// between two items that stay. One answer per item, in order.
std::vector<bool> context_menu_items_to_keep(const std::vector<ContextMenuItemKind>& items);

}  // namespace vornik
