#pragma once

// The answer to the page's question for the files of its drop: the files read one after the
// other, a piece at a time, within the drop's room, handed to the page's world with their names,
// types and times; those left out are named to the user in a dialog over the window.

#include <webkit/webkit.h>

#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {

using ReplyPtr = OwnedPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

// The page's question for the files of its drop, as the engine hands it over.
struct PageQuestion {
  ReplyPtr reply;
  ObjectPtr<JSCContext> context;
};

// Answers exactly once, when the last file is read; the view is held until then.
void answer_with_files(PageQuestion question, WebKitWebView* view, std::vector<std::string> paths);

}  // namespace vornik::platform::gtk
