/*
 * Chooses the menu items to keep in one forward pass, holding each separator back until a kept
 * item follows it. That way no separator comes first, last or twice in a row, however many items
 * between them are dropped.
 */
#include "web_features/context_menu_items.hpp"

namespace vornik {
namespace {

bool leads_nowhere_here(ContextMenuItemKind kind) {
  switch (kind) {
    case ContextMenuItemKind::DownloadLinkedFile:
    case ContextMenuItemKind::DownloadImage:
    case ContextMenuItemKind::DownloadVideo:
    case ContextMenuItemKind::DownloadAudio:
    case ContextMenuItemKind::OpenLinkInNewWindow:
    case ContextMenuItemKind::OpenImageInNewWindow:
    case ContextMenuItemKind::OpenFrameInNewWindow:
    case ContextMenuItemKind::OpenVideoInNewWindow:
    case ContextMenuItemKind::OpenAudioInNewWindow:
      return true;
    case ContextMenuItemKind::Separator:
    case ContextMenuItemKind::Other:
      return false;
  }
  // Reached only by a value outside the listed kinds, which is then kept like any other item.
  return false;
}

}  // namespace

std::vector<bool> context_menu_items_to_keep(const std::vector<ContextMenuItemKind>& items) {
  std::vector<bool> keep(items.size(), false);
  // The separator seen since the last kept item, waiting for a kept item after it.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t pending_separator = kNone;
  bool kept_any = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == ContextMenuItemKind::Separator) {
      // Of several separators in a row the first is the one remembered.
      if (kept_any && pending_separator == kNone) {
        pending_separator = i;
      }
      continue;
    }
    if (leads_nowhere_here(items[i])) {
      continue;
    }
    // For Other, Separator, DownloadImage, Separator, Other, the separator at 1 waits, the one at
    // 3 is passed over, and the item at 4 confirms 1, so 0, 1 and 4 stay.
    if (pending_separator != kNone) {
      keep[pending_separator] = true;
      pending_separator = kNone;
    }
    keep[i] = true;
    kept_any = true;
  }
  return keep;
}

}  // namespace vornik
