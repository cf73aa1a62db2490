/*
 * Turns each listed script into a WebKit user script and adds it to one content manager, mapping
 * the list's choices of frames, world and own pages onto WebKit's arguments.
 */
#include "platform/gtk/scripts.hpp"

#include "names/shared_names.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/notice_scheme.hpp"

namespace vornik::platform::gtk {

void install_document_scripts(WebKitUserContentManager* content,
                              const std::vector<DocumentScript>& scripts) {
  for (const DocumentScript& script : scripts) {
    WebKitUserContentInjectedFrames frames = script.frames == ScriptFrames::AllFrames
                                                 ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES
                                                 : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    // Both constructors below get a null allow list, so a script runs on every page except those
    // the block list matches; a null block list leaves out none.
    const char* const* block_list =
        script.own_pages == OwnPages::LeftOut ? own_pages_block_list() : nullptr;
    OwnedPtr<WebKitUserScript, webkit_user_script_unref> added(
        script.world == ScriptWorld::Program
            ? webkit_user_script_new_for_world(script.text.c_str(), frames,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               kProgramWorld, nullptr, block_list)
            : webkit_user_script_new(script.text.c_str(), frames,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                     block_list));
    // The manager takes its own reference, so `added` can drop its one at the end of each round.
    webkit_user_content_manager_add_script(content, added.get());
  }
}

}  // namespace vornik::platform::gtk
