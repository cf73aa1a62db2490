// main() of the WebKit tests: each test process gets its own X server and session bus.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "shell/gtk/start_environment.hpp"
#include "support/private_session.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) {
    return RUN_ALL_TESTS();
  }
  vornik::testing::start_private_display();
  vornik::testing::start_private_session_bus();
  // As the program does it: settled before GTK starts any thread.
  vornik::shell::gtk::prepare_start_environment();
  gtk_init();
  return RUN_ALL_TESTS();
}
