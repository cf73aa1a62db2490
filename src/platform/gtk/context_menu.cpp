/*
 * Filters the engine's context menu just before it appears. Each item is reduced to a kind, the
 * list of kinds goes to context_menu_items_to_keep, and the items it rejects are taken out of the
 * menu. The choice itself is made there from the kinds alone, so this code only translates and
 * removes.
 */
#include "platform/gtk/context_menu.hpp"

#include <vector>

#include "web_features/context_menu_items.hpp"

namespace vornik::platform::gtk {
namespace {

// Separators are told apart first, since they carry no action to judge by. An action without a
// case of its own becomes Other.
ContextMenuItemKind kind_of(WebKitContextMenuItem* item) {
  if (webkit_context_menu_item_is_separator(item)) {
    return ContextMenuItemKind::Separator;
  }
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
      return ContextMenuItemKind::DownloadLinkedFile;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
      return ContextMenuItemKind::DownloadImage;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
      return ContextMenuItemKind::DownloadVideo;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
      return ContextMenuItemKind::DownloadAudio;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      return ContextMenuItemKind::OpenLinkInNewWindow;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      return ContextMenuItemKind::OpenImageInNewWindow;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
      return ContextMenuItemKind::OpenFrameInNewWindow;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
      return ContextMenuItemKind::OpenVideoInNewWindow;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      return ContextMenuItemKind::OpenAudioInNewWindow;
    default:
      return ContextMenuItemKind::Other;
  }
}

// Items are collected before any is removed, because a removal changes the list being walked. Both
// vectors share one index, and the answer must have an entry for each kind: with false, true, true
// for three items, only items[0] is removed.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
  std::vector<WebKitContextMenuItem*> items;
  std::vector<ContextMenuItemKind> kinds;
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(node->data);
    items.push_back(item);
    kinds.push_back(kind_of(item));
  }
  std::vector<bool> keep = context_menu_items_to_keep(kinds);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!keep[i]) {
      webkit_context_menu_remove(menu, items[i]);
    }
  }
  // The menu is shown, now without those items.
  return FALSE;
}

}  // namespace

void attach_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace vornik::platform::gtk
