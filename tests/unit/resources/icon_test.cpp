/*
 * Checks the window icon and the drawing behind it, mostly by colour class instead of exact bytes.
 * pixel_at reads one RGBA pixel, classify turns it into a Paint, and the tests ask where tile, ink
 * and accent appear; corners and margins are judged by raw channel values. The DefaultWindowIcon
 * tests use fixed coordinates and so rely on the 32 by 32 size, while the last picture test scales
 * its probes to each size.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "resources/embedded_resources.hpp"
#include "resources/icon_drawing.hpp"

namespace vornik {
namespace {

struct Pixel {
  int red;
  int green;
  int blue;
  int alpha;
};

Pixel pixel_at(const IconRecord& icon, std::uint32_t x, std::uint32_t y) {
  // Rows follow each other from the top, four bytes a pixel: with width 32, pixel (16, 5) starts
  // at (5 * 32 + 16) * 4 = 704. There is no range check, so x and y must lie inside the icon.
  const std::size_t at = (static_cast<std::size_t>(y) * icon.width + x) * 4;
  return {icon.rgba[at], icon.rgba[at + 1], icon.rgba[at + 2], icon.rgba[at + 3]};
}

enum class Paint { Clear, Tile, Ink, Accent, Other };

// The colour ranges do not overlap, so a pixel fits one class at most; the gaps between them fall
// to Other. Alpha is tested first because the colour of a transparent pixel says nothing.
Paint classify(const Pixel& p) {
  if (p.alpha == 0) {
    return Paint::Clear;
  }
  // From 1 to 249 a pixel is partly see-through, such as the shadow, and must not pass for a dark
  // tile.
  if (p.alpha < 250) {
    return Paint::Other;
  }
  if (p.red < 48 && p.green < 48 && p.blue < 48) {
    return Paint::Tile;
  }
  if (p.red > 224 && p.green > 224 && p.blue > 216) {
    return Paint::Ink;
  }
  if (p.red < 64 && p.green > 192 && p.blue > 224) {
    return Paint::Accent;
  }
  return Paint::Other;
}

TEST(DefaultWindowIcon, Is32By32Rgba) {
  const IconRecord icon = default_window_icon();
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  EXPECT_EQ(icon.rgba.size(), 4096u);
}

TEST(DefaultWindowIcon, CornersAreFullyTransparent) {
  const IconRecord icon = default_window_icon();
  for (const auto& [x, y] :
       std::array<std::array<std::uint32_t, 2>, 4>{{{0, 0}, {31, 0}, {0, 31}, {31, 31}}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(pixel_at(icon, x, y).alpha, 0);
  }
}

// Within three pixels of each edge there is only the faint shadow, fading towards the edge.
TEST(DefaultWindowIcon, MarginHoldsOnlyAFadingShadow) {
  const IconRecord icon = default_window_icon();
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      // Coordinates 3 to 28 are the inside; what remains is a frame of rows and columns 0 to 2 and
      // 29 to 31.
      if (x >= 3 && x < 29 && y >= 3 && y < 29) {
        continue;
      }
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const Pixel p = pixel_at(icon, x, y);
      EXPECT_LE(p.alpha, 80);
      EXPECT_LE(p.red + p.green + p.blue, 3 * 16) << "the shadow is black";
    }
  }
  // Walks down column 16 below the tile, so near is the row next to the tile and far is the icon's
  // last row.
  const int near = pixel_at(icon, 16, 29).alpha;
  const int middle = pixel_at(icon, 16, 30).alpha;
  const int far = pixel_at(icon, 16, 31).alpha;
  EXPECT_GT(near, middle);
  EXPECT_GT(middle, far);
  EXPECT_GT(near, 0) << "there is a shadow at all";
}

TEST(DefaultWindowIcon, CyanDotPrecedesTheShortMiddleBar) {
  const IconRecord icon = default_window_icon();
  int dot_pixels = 0;
  std::uint32_t dot_right = 0;
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      if (classify(pixel_at(icon, x, y)) == Paint::Accent) {
        ++dot_pixels;
        dot_right = std::max(dot_right, x);
        // A non-fatal check, so every stray accent pixel is reported with its position.
        EXPECT_TRUE(y >= 12 && y < 20) << "dot at " << x << "," << y << " is off the middle row";
      }
    }
  }
  EXPECT_GE(dot_pixels, 4);
  EXPECT_LE(dot_pixels, 16) << "a small dot";
  // The short bar starts to the right of the dot, on the dot's row.
  bool ink_after_dot = false;
  // Row 15 lies within the dot's rows 12 to 19, and the scan stops before the margin at 29.
  for (std::uint32_t x = dot_right + 1; x < 29; ++x) {
    ink_after_dot = ink_after_dot || classify(pixel_at(icon, x, 15)) == Paint::Ink;
  }
  EXPECT_TRUE(ink_after_dot);
}

// Off-white runs down one column, counted from the top.
int ink_runs_in_column(const IconRecord& icon, std::uint32_t x) {
  int runs = 0;
  bool in_run = false;
  for (std::uint32_t y = 0; y < icon.height; ++y) {
    const bool ink = classify(pixel_at(icon, x, y)) == Paint::Ink;
    // Only the step from no ink to ink counts, so a bar several rows thick adds one.
    runs += ink && !in_run ? 1 : 0;
    in_run = ink;
  }
  return runs;
}

TEST(DefaultWindowIcon, ThreeBarsWithTheMiddleOneShort) {
  const IconRecord icon = default_window_icon();
  EXPECT_EQ(ink_runs_in_column(icon, 16), 3) << "top, middle and bottom bar cross the centre";
  EXPECT_EQ(ink_runs_in_column(icon, 23), 2) << "only the long bars reach the right";
  EXPECT_EQ(classify(pixel_at(icon, 16, 5)), Paint::Tile);
  EXPECT_EQ(classify(pixel_at(icon, 16, 26)), Paint::Tile);
}

// The packaging icons come from the same drawing: each size shows the same picture.
TEST(IconDrawing, SamePictureAtEverySize) {
  struct Probe {
    double x;  // in 32ths of the side
    double y;
    Paint paint;
  };
  const Probe probes[] = {
      {0.5, 0.5, Paint::Clear},  {31.5, 0.5, Paint::Clear},  {16, 5.5, Paint::Tile},
      {16, 9.5, Paint::Ink},     {9.5, 15.5, Paint::Accent}, {16.5, 15.5, Paint::Ink},
      {24.5, 15.5, Paint::Tile}, {16, 21.5, Paint::Ink},     {16, 26, Paint::Tile},
      {4, 16, Paint::Tile},      {0.5, 31.5, Paint::Clear},  {31.5, 31.5, Paint::Clear},
  };
  const auto check_size = [&probes](std::uint32_t size) {
    const IconRecord icon = draw_icon(size);
    // ASSERT returns from the lambda alone: a buffer of the wrong size is never indexed, and the
    // remaining sizes are still checked.
    ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size) * size * 4);
    for (const Probe& probe : probes) {
      SCOPED_TRACE(testing::Message() << "size " << size << " at " << probe.x << "," << probe.y);
      // Scales from 32ths and truncates: 9.5 gives column 9 at size 32, 19 at size 64 and 152 at
      // size 512. Probe values stay below 32, which keeps the result inside the icon.
      const auto x = static_cast<std::uint32_t>(probe.x * size / 32);
      const auto y = static_cast<std::uint32_t>(probe.y * size / 32);
      EXPECT_EQ(classify(pixel_at(icon, x, y)), probe.paint);
    }
  };
  for (std::uint32_t size : {32u, 64u, 128u, 256u, 512u}) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    check_size(size);
  }
}

TEST(IconDrawing, SizeZeroIsEmpty) {
  const IconRecord icon = draw_icon(0);
  EXPECT_EQ(icon.width, 0u);
  EXPECT_TRUE(icon.rgba.empty());
}

}  // namespace
}  // namespace vornik
