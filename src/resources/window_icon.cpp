/*
 * Renders the window icon at 32 pixels, one for each unit of the drawing's grid.
 */
#include "resources/embedded_resources.hpp"
#include "resources/icon_drawing.hpp"

namespace vornik {

IconRecord default_window_icon() {
  return draw_icon(32);
}

}  // namespace vornik
