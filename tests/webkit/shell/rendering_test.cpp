// How the program window draws: in software where the machine has no GPU render node, with
// nothing of the engine's or GTK's GL; with the defaults where it has one.

#include <glob.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <cstdlib>

#include "platform/gtk/start_environment.hpp"
#include "support/program_window.hpp"

namespace vornik {
namespace {

using testing::ProgramWindow;

bool has_gpu_render_node() {
  glob_t found{};
  bool any = glob("/dev/dri/renderD*", GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return any;
}

TEST(Rendering, WithoutAGpuNeitherGtkNorTheViewUsesGl) {
  if (has_gpu_render_node()) {
    GTEST_SKIP() << "this machine has a GPU render node";
  }
  ProgramWindow program;
  EXPECT_TRUE(platform::gtk::prepare_start_environment().software_rendering);

  GError* error = nullptr;
  EXPECT_FALSE(gdk_display_prepare_gl(gdk_display_get_default(), &error));
  g_clear_error(&error);

  WebKitSettings* settings = webkit_web_view_get_settings(program.view());
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(settings),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  EXPECT_FALSE(webkit_settings_get_enable_webgl(settings));
}

// Drawing in software, GTK paints every frame into three new images as large as the view; the
// next frame takes the last one's from the heap again instead of the kernel mapping and clearing
// new ones.
struct mallinfo2 paint_a_frame(std::size_t image_size) {
  std::array<void*, 3> images{};
  for (void*& image : images) {
    image = std::malloc(image_size);
    EXPECT_NE(image, nullptr);
    EXPECT_GE(malloc_usable_size(image), image_size);
  }
  const struct mallinfo2 during = mallinfo2();
  for (void* image : images) {
    std::free(image);
  }
  return during;
}

TEST(Rendering, WithoutAGpuAFrameTakesTheLastFramesImagesFromTheHeap) {
  if (has_gpu_render_node()) {
    GTEST_SKIP() << "this machine has a GPU render node";
  }
  ProgramWindow program;
  ASSERT_TRUE(platform::gtk::prepare_start_environment().software_rendering);
  // A maximised window on a common screen: larger than anything the start has freed.
  constexpr std::size_t kImage = 1920 * 1080 * 4;
  // As after the first load: nothing of the start is left over to serve the frames from.
  malloc_trim(0);
  paint_a_frame(kImage);
  const struct mallinfo2 between = mallinfo2();
  const struct mallinfo2 during = paint_a_frame(kImage);
  EXPECT_EQ(during.hblks, between.hblks) << "the frame's images were mapped afresh";
  EXPECT_EQ(during.arena, between.arena) << "the heap had given the last frame's images back";
}

TEST(Rendering, WithAGpuTheDefaultsStay) {
  if (!has_gpu_render_node()) {
    GTEST_SKIP() << "this machine has no GPU render node";
  }
  ProgramWindow program;
  EXPECT_FALSE(platform::gtk::prepare_start_environment().software_rendering);
  WebKitSettings* settings = webkit_web_view_get_settings(program.view());
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(settings),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  EXPECT_TRUE(webkit_settings_get_enable_webgl(settings));
}

}  // namespace
}  // namespace vornik
