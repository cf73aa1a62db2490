#pragma once

// The program's icon as one drawing that renders at any size: the window icon and every
// packaging icon come from it, so they cannot drift apart.

#include <cstdint>

#include "resources/embedded_resources.hpp"

namespace vornik {

// The icon rendered as straight (not premultiplied) RGBA, `size` by `size` pixels,
// antialiased by supersampling. A size of 0 gives an empty record.
IconRecord draw_icon(std::uint32_t size);

}  // namespace vornik
