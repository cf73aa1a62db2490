#include <gtk/gtk.h>

#include <memory>

#include "platform/gtk/gtk_shell.hpp"
#include "platform/gtk/start_environment.hpp"
#include "shell/platform.hpp"

namespace vornik::shell {
namespace {

class GtkAssembly final : public Assembly {
 public:
  explicit GtkAssembly(std::vector<std::string> arguments) {
    parts_.process_arguments = std::move(arguments);
  }
  void register_url_opener(UrlOpenerOptions options) override {
    parts_.opener_link_listener = options.link_click_listener;
  }
  void register_url_scheme_service() override { parts_.url_scheme_service = true; }
  void set_command_handler(CommandHandler handler) override {
    parts_.command_handler = std::move(handler);
  }
  void set_setup(SetupStep step) override { parts_.setup = std::move(step); }

  Result<std::unique_ptr<BuiltShell>, std::string> build(const AppContext& context) override {
    // Before GTK starts any thread: this may set variables.
    parts_.environment = platform::gtk::prepare_start_environment();
    // GTK names every surface after the program when it is made (X11's WM_CLASS, Wayland's
    // app id): the application id, which is also the desktop entry's name, from the first one.
    g_set_prgname(context.config.identifier().c_str());
    if (!gtk_init_check()) {
      return fail(std::string("cannot open a display"));
    }
    return std::unique_ptr<BuiltShell>(std::make_unique<platform::gtk::GtkShell>(context, parts_));
  }

 private:
  platform::gtk::ShellParts parts_;
};

}  // namespace

std::unique_ptr<Assembly> make_platform_assembly(std::vector<std::string> process_arguments) {
  return std::make_unique<GtkAssembly>(std::move(process_arguments));
}

}  // namespace vornik::shell
