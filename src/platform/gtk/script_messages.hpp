#pragma once

// The one way the shell listens to a script message handler: registered in its world and
// connected in one step, the callback owned by the connection.

#include <webkit/webkit.h>

#include <functional>

namespace vornik::platform::gtk {

using ScriptMessage = std::function<void(JSCValue* message)>;
// The reply is the engine's until the callback returns; a callback that answers later takes a
// reference to it.
using ScriptMessageWithReply =
    std::function<void(JSCValue* message, WebKitScriptMessageReply* reply)>;

// Registers the handler `name` in `world` (null: the page's own world) and calls `callback` with
// each message. The callback lives until the returned handler is disconnected or the content
// manager goes.
gulong listen_to_script_messages(WebKitUserContentManager* content, const char* name,
                                 const char* world, ScriptMessage callback);
gulong listen_to_script_messages_with_reply(WebKitUserContentManager* content, const char* name,
                                            const char* world, ScriptMessageWithReply callback);

// The same on the view's content manager, for as long as the view lives: the handler, and the
// callback with what it holds, go with the view.
void listen_to_view_messages(WebKitWebView* view, const char* name, const char* world,
                             ScriptMessage callback);
void listen_to_view_messages_with_reply(WebKitWebView* view, const char* name, const char* world,
                                        ScriptMessageWithReply callback);

}  // namespace vornik::platform::gtk
