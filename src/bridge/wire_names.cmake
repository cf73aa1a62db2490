# The keys of the bridge's wire, shared by the core that reads them and the scripts that write
# them: both are filled from here at build time.
set(BRIDGE_COMMAND_KEY "cmd")
set(BRIDGE_HREF_KEY "href")
set(BRIDGE_ARGS_KEY "args")
set(BRIDGE_BYTES_KEY "bytes")
set(BRIDGE_PARTS_KEY "parts")
set(BRIDGE_PLACES_KEY "places")
set(BRIDGE_TRANSFER_KEY "transfer")
set(BRIDGE_SEQ_KEY "seq")
set(BRIDGE_LAST_KEY "last")
