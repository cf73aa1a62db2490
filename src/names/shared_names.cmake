# Every name that C++ and the page's scripts share: script worlds, message handlers, the events
# between a page's world and a private one, the keys of what travels on them, and the schemes
# that leave the window. Both sides are filled from here at build time: the names header
# (shared_names.hpp.in) and the @NAME@ substitutions of each embedded script.

# The one private script world of all the program's own scripts. Every world costs each new
# document its own global object before any script of it runs (about 0.25 ms and 200 KiB in
# every frame here), so the program's scripts share one; each keeps to its own closure and
# handler, and page scripts reach none of them.
set(PROGRAM_WORLD "vornik")

# The bridge: the relay's private world and its message handler, the events by which the
# page's side and the relay talk, and the long road's endpoint, secret header and the text that
# stands in the relay for the secret, which is known only at run time.
set(BRIDGE_WORLD "${PROGRAM_WORLD}")
set(BRIDGE_HANDLER "vornikBridge")
set(BRIDGE_CALL_EVENT "vornik-bridge-call")
set(BRIDGE_REPLY_EVENT "vornik-bridge-reply")
set(BRIDGE_PART_EVENT "vornik-bridge-part")
set(BRIDGE_CALL_URL "vornik-ipc://bridge/call")
set(BRIDGE_SECRET_HEADER "Vornik-Bridge-Secret")
set(BRIDGE_SECRET_PLACEHOLDER "__IPC_SECRET__")

# The keys of the bridge's wire: a call, and the line that opens each piece of a long call.
set(BRIDGE_COMMAND_KEY "cmd")
set(BRIDGE_HREF_KEY "href")
set(BRIDGE_ARGS_KEY "args")
set(BRIDGE_BYTES_KEY "bytes")
set(BRIDGE_PARTS_KEY "parts")
set(BRIDGE_PLACES_KEY "places")
set(BRIDGE_TRANSFER_KEY "transfer")
set(BRIDGE_SEQ_KEY "seq")
set(BRIDGE_LAST_KEY "last")

# The program's commands, as the page script calls them, and the URL opener's own page command,
# which its link listener calls; no page is granted that one.
set(OPEN_EXTERNAL_COMMAND "open_external")
set(SAVE_DOWNLOAD_COMMAND "save_download")
set(OPEN_COMMAND "url_opener_open")

# What leaves the window for the system's handlers: web pages, mail and phone links, as the
# prefixes a URL's text begins with.
set(EXTERNAL_PREFIXES "https://" "http://" "mailto:" "tel:")

# The world and handler by which frames tell the shell of their documents; the shell's own
# checks of the top document run in that world too.
set(FRAME_WORLD "${PROGRAM_WORLD}")
set(FRAME_HANDLER "vornikFrame")

# The world, handler and words by which frames hand the shell the history keys they left alone.
set(HISTORY_WORLD "${PROGRAM_WORLD}")
set(HISTORY_HANDLER "vornikHistory")
set(HISTORY_BACK "back")
set(HISTORY_FORWARD "forward")

# The launcher count: the relay's private world and handler, the events between the page's
# methods and the relay, the call's keys and kinds, and the answers.
set(BADGE_WORLD "${PROGRAM_WORLD}")
set(BADGE_HANDLER "vornikBadge")
set(BADGE_CALL_EVENT "vornik-badge-call")
set(BADGE_REPLY_EVENT "vornik-badge-reply")
set(BADGE_KIND_KEY "kind")
set(BADGE_CONTENTS_KEY "contents")
set(BADGE_COUNT "count")
set(BADGE_FLAG "flag")
set(BADGE_CLEAR "clear")
set(BADGE_OK "ok")
set(BADGE_TYPE_ERROR "TypeError")
set(BADGE_NOT_ALLOWED "NotAllowedError")

# Storage persistence: the relay's private world and handler, the events between the page's
# methods and the relay, and the answers.
set(STORAGE_WORLD "${PROGRAM_WORLD}")
set(STORAGE_HANDLER "vornikStorage")
set(STORAGE_CALL_EVENT "vornik-storage-call")
set(STORAGE_REPLY_EVENT "vornik-storage-reply")
set(STORAGE_GRANTED "granted")
set(STORAGE_REFUSED "refused")

# Files dropped from other programs: the drop script's world and handler, and the function by
# which the window tells that world ahead what a drag carries.
set(FILE_DROP_WORLD "${PROGRAM_WORLD}")
set(FILE_DROP_HANDLER "vornikFileDrop")
set(FILE_DROP_AHEAD "vornikFileDragAhead")
# The keys of each file the window names ahead or hands over.
set(FILE_DROP_NAME_KEY "name")
set(FILE_DROP_TYPE_KEY "type")
set(FILE_DROP_MODIFIED_KEY "modified")
set(FILE_DROP_DATA_KEY "data")

# Derived forms, for the two languages.
set(EXTERNAL_PREFIXES_CXX "")
set(EXTERNAL_PROTOCOLS_JS "")
foreach(prefix IN LISTS EXTERNAL_PREFIXES)
  string(FIND "${prefix}" ":" colon)
  math(EXPR protocol_length "${colon} + 1")
  string(SUBSTRING "${prefix}" 0 ${protocol_length} protocol)
  list(APPEND EXTERNAL_PREFIXES_CXX "\"${prefix}\"")
  list(APPEND EXTERNAL_PROTOCOLS_JS "'${protocol}'")
endforeach()
list(LENGTH EXTERNAL_PREFIXES EXTERNAL_PREFIX_COUNT)
list(JOIN EXTERNAL_PREFIXES_CXX ", " EXTERNAL_PREFIXES_CXX)
list(JOIN EXTERNAL_PROTOCOLS_JS ", " EXTERNAL_PROTOCOLS_JS)
