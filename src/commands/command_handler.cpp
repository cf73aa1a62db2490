#include "commands/command_handler.hpp"

#include <string>

#include "commands/command_arguments.hpp"
#include "commands/download_saving.hpp"
#include "config/command_names.hpp"
#include "page/external_opening.hpp"

namespace vornik {
namespace {

void run_open_external(shell::CommandRequest& request) {
  auto url = take_string_argument(request.arguments, kOpenExternalCommand, "url");
  if (!url) {
    request.reply.reject(url.error());
    return;
  }
  // The text as the page sent it: the rule alone decides, and whatever it does, the page
  // hears success.
  apply_external_opening_rule(request.app, *url);
  request.reply.resolve(nullptr);
}

void run_save_download(shell::CommandRequest& request) {
  // `name` before `data`: the first key that fails is the one the page hears about.
  auto name = take_string_argument(request.arguments, kSaveDownloadCommand, "name");
  if (!name) {
    request.reply.reject(name.error());
    return;
  }
  auto data = take_string_argument(request.arguments, kSaveDownloadCommand, "data");
  if (!data) {
    request.reply.reject(data.error());
    return;
  }
  // The decoded bytes are let go only after the answer, so that it leaves first.
  auto saved = save_download_in_place(request.app, *name, *data);
  if (!saved) {
    request.reply.reject(saved.error());
    return;
  }
  request.reply.resolve(saved.value());
}

}  // namespace

bool handle_command(shell::CommandRequest& request) {
  if (request.command == kOpenExternalCommand) {
    run_open_external(request);
    return true;
  }
  if (request.command == kSaveDownloadCommand) {
    run_save_download(request);
    return true;
  }
  return false;
}

}  // namespace vornik
