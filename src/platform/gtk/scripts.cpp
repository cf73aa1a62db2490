/*
 * Wraps script text in a WebKit user script, for the page's own world or a named one, and adds it
 * to a content manager.
 */
#include "platform/gtk/scripts.hpp"

#include <string>

#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {

void add_user_script(WebKitUserContentManager* content, std::string_view text,
                     WebKitUserContentInjectedFrames frames, const char* world,
                     const char* const* block_list) {
  // WebKit takes a null-terminated string, which a string_view does not promise, hence the copy.
  std::string source(text);
  OwnedPtr<WebKitUserScript, webkit_user_script_unref> script(
      world == nullptr
          ? webkit_user_script_new(source.c_str(), frames,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, block_list)
          : webkit_user_script_new_for_world(source.c_str(), frames,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                             nullptr, block_list));
  // The manager takes its own reference, so ours can go at the end of the function.
  webkit_user_content_manager_add_script(content, script.get());
}

}  // namespace vornik::platform::gtk
