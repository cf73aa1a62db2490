#pragma once

// Which downloads that the engine starts the program saves, and which responses become
// downloads rather than replace the page.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_configuration.hpp"

namespace vornik {

// What is known of a download when the engine starts it.
struct DownloadStart {
  // The download's address.
  std::string url{};
  // The top-level document of the view that started it, empty when there is no view.
  std::string top_url{};
  // The origins ("null" when opaque) of the documents that frames have had under it.
  std::vector<std::string> frame_origins{};
};

// Saved only for a service page (https, a service host, the default port) as the top-level
// document, and only an address of its own: a `blob:` of a service origin, an https address of a
// service host on the default port, or a `data:` address while no frame of another origin could
// have started it (a data address carries no origin of its own).
bool admit_download(const DownloadStart& start, const AppConfiguration& config);

// What the window does with a response.
enum class ResponseHandling { Show, Download };

// A response that asks to be an attachment, or that the engine cannot show, is downloaded
// (where admit_download then says whether it is saved); everything else is shown.
ResponseHandling decide_response(bool engine_can_show,
                                 std::optional<std::string_view> content_disposition);

// A new-window request for a `blob:` or `data:` address from a service page is a download of
// it, as a browser would save what it cannot show in its tab.
bool new_window_is_download(std::string_view target, const DownloadStart& from,
                            const AppConfiguration& config);

}  // namespace vornik
