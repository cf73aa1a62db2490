#include "resources/icon_drawing.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace vornik {
namespace {

// The drawing is laid out on a 32-unit grid, the window icon's own pixels, so at 32 px every
// edge except the rounded corners falls on a pixel boundary and stays crisp.
constexpr double kGrid = 32.0;

struct Colour {
  double red;
  double green;
  double blue;
};

struct RoundedRect {
  double left;
  double top;
  double right;
  double bottom;
  double radius;
};

struct Shape {
  RoundedRect rect;
  Colour colour;
};

constexpr Colour kTile{0x1d / 255.0, 0x1e / 255.0, 0x21 / 255.0};    // near-black grey
constexpr Colour kInk{0xf3 / 255.0, 0xf1 / 255.0, 0xec / 255.0};     // off-white
constexpr Colour kAccent{0x00 / 255.0, 0xe0 / 255.0, 0xff / 255.0};  // bright cyan

// Three units of margin on each side; the tile's corner radius is close to a quarter of its side.
constexpr RoundedRect kTileRect{3, 3, 29, 29, 6};

// The shadow is the tile's outline pushed down a little, fading to nothing across the margin.
constexpr double kShadowDrop = 0.75;
constexpr double kShadowReach = 3.0;
constexpr double kShadowOpacity = 0.30;

// The marks on the tile, painted in order. The content sits half a unit above the tile's centre,
// which reads as centred once the shadow weighs the tile down.
constexpr std::array kMarks{
    Shape{{8, 8, 24, 11, 1}, kInk},        // long top bar
    Shape{{8, 14, 11, 17, 0.4}, kAccent},  // square dot before the short bar
    Shape{{13, 14, 20, 17, 1}, kInk},      // short middle bar
    Shape{{8, 20, 24, 23, 1}, kInk},       // long bottom bar
};

// Signed distance from (x, y) to the outline of `r`: negative inside, positive outside.
double distance_to(const RoundedRect& r, double x, double y) {
  const double half_width = (r.right - r.left) / 2;
  const double half_height = (r.bottom - r.top) / 2;
  const double qx = std::abs(x - (r.left + half_width)) - (half_width - r.radius);
  const double qy = std::abs(y - (r.top + half_height)) - (half_height - r.radius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  const double inside = std::min(std::max(qx, qy), 0.0);
  return outside + inside - r.radius;
}

// A premultiplied colour with alpha, the form in which layers add up correctly.
struct Sample {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;

  void paint_over(const Colour& c, double opacity) {
    red = c.red * opacity + red * (1 - opacity);
    green = c.green * opacity + green * (1 - opacity);
    blue = c.blue * opacity + blue * (1 - opacity);
    alpha = opacity + alpha * (1 - opacity);
  }
};

Sample sample_at(double x, double y) {
  Sample s;
  RoundedRect shadow = kTileRect;
  shadow.top += kShadowDrop;
  shadow.bottom += kShadowDrop;
  const double beyond = std::max(distance_to(shadow, x, y), 0.0);
  if (beyond < kShadowReach) {
    const double fade = 1 - beyond / kShadowReach;
    s.paint_over(Colour{0, 0, 0}, kShadowOpacity * fade * fade);
  }
  if (distance_to(kTileRect, x, y) <= 0) {
    s.paint_over(kTile, 1);
  }
  for (const Shape& mark : kMarks) {
    if (distance_to(mark.rect, x, y) <= 0) {
      s.paint_over(mark.colour, 1);
    }
  }
  return s;
}

std::uint8_t to_byte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

}  // namespace

IconRecord draw_icon(std::uint32_t size) {
  IconRecord icon;
  icon.width = size;
  icon.height = size;
  icon.rgba.reserve(static_cast<std::size_t>(size) * size * 4);
  // Small sizes need finer steps for smooth corners; large ones have the pixels already.
  const int steps = size <= 64 ? 8 : 4;
  const double unit = kGrid / size;
  for (std::uint32_t row = 0; row < size; ++row) {
    for (std::uint32_t column = 0; column < size; ++column) {
      Sample sum;
      for (int sy = 0; sy < steps; ++sy) {
        for (int sx = 0; sx < steps; ++sx) {
          const double x = (column + (sx + 0.5) / steps) * unit;
          const double y = (row + (sy + 0.5) / steps) * unit;
          const Sample s = sample_at(x, y);
          sum.red += s.red;
          sum.green += s.green;
          sum.blue += s.blue;
          sum.alpha += s.alpha;
        }
      }
      const double count = static_cast<double>(steps) * steps;
      const double alpha = sum.alpha / count;
      const std::uint8_t alpha_byte = to_byte(alpha);
      if (alpha_byte == 0) {
        icon.rgba.insert(icon.rgba.end(), {0, 0, 0, 0});
        continue;
      }
      icon.rgba.push_back(to_byte(sum.red / count / alpha));
      icon.rgba.push_back(to_byte(sum.green / count / alpha));
      icon.rgba.push_back(to_byte(sum.blue / count / alpha));
      icon.rgba.push_back(alpha_byte);
    }
  }
  return icon;
}

}  // namespace vornik
