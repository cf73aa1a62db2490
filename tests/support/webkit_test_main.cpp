// main() of the WebKit tests: each test process gets its own X server, session bus and home.

#include <gtk/gtk.h>

#include "platform/gtk/start_environment.hpp"
#include "support/one_test_per_process.hpp"
#include "support/private_session.hpp"
#include "support/test_home.hpp"

int main(int argc, char** argv) {
  return vornik::testing::run_tests_one_per_process(argc, argv, [] {
    vornik::testing::start_private_display();
    vornik::testing::start_private_session_bus();
    vornik::testing::make_test_home();
    // As the program does it: settled before GTK starts any thread.
    vornik::platform::gtk::prepare_start_environment();
    gtk_init();
  });
}
