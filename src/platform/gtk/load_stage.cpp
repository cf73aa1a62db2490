/*
 * Maps the engine's four load events one to one onto the core's stages; a value outside them
 * counts as finished.
 */
#include "platform/gtk/load_stage.hpp"

namespace vornik::platform::gtk {

PageLoadStage page_load_stage(WebKitLoadEvent event) {
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      return PageLoadStage::Started;
    case WEBKIT_LOAD_REDIRECTED:
      return PageLoadStage::Redirected;
    case WEBKIT_LOAD_COMMITTED:
      return PageLoadStage::Committed;
    case WEBKIT_LOAD_FINISHED:
      break;
  }
  return PageLoadStage::Finished;
}

}  // namespace vornik::platform::gtk
