// How the program window draws: in software where the machine has no GPU render node, with
// nothing of the engine's or GTK's GL; with the defaults where it has one.

#include <glob.h>
#include <gtest/gtest.h>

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
