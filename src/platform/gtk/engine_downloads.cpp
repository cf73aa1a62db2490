#include "platform/gtk/engine_downloads.hpp"

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "downloads/download_file.hpp"
#include "downloads/download_name.hpp"
#include "downloads/download_refresh.hpp"
#include "downloads/engine_failure.hpp"
#include "platform/gtk/download_panel.hpp"
#include "platform/gtk/frame_notes.hpp"
#include "platform/gtk/launcher_badge.hpp"

namespace vornik::platform::gtk {
namespace {

EngineFailure failure_of(const GError* error) {
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    return EngineFailure::CancelledByUser;
  }
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) {
    return EngineFailure::Destination;
  }
  return EngineFailure::Transfer;
}

// The engine words a failed file in the system's words only.
bool says_out_of_space(const GError* error) {
  return error->message != nullptr && std::strstr(error->message, g_strerror(ENOSPC)) != nullptr;
}

std::optional<std::uint64_t> total_of(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 length = response != nullptr ? webkit_uri_response_get_content_length(response) : 0;
  if (length == 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(length);
}

DownloadNaming naming_of(WebKitDownload* download, const char* suggested) {
  DownloadNaming naming;
  naming.engine_suggestion = suggested != nullptr ? suggested : "";
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  naming.url = uri != nullptr ? uri : "";
  if (WebKitURIResponse* response = webkit_download_get_response(download)) {
    const char* own = webkit_uri_response_get_suggested_filename(response);
    naming.response_suggestion = own != nullptr ? own : "";
    if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response)) {
      if (const char* disposition = soup_message_headers_get_one(headers, "Content-Disposition")) {
        naming.content_disposition = disposition;
      }
    }
  }
  return naming;
}

std::optional<std::string> canonical_path(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
  if (!resolved) {
    return std::nullopt;
  }
  return std::string(resolved.get());
}

}  // namespace

struct EngineDownloads::Tracked {
  EngineDownloads* owner;
  ObjectPtr<WebKitDownload> download;
  std::string folder;
  std::string partial{};
  std::string name{};
  std::optional<DownloadId> id{};
  std::optional<DownloadProblem> problem{};
  bool failed = false;
};

EngineDownloads::EngineDownloads(GtkApplication* application, const AppConfiguration& config,
                                 shell::Services& services)
    : application_(application), config_(config), services_(services) {
  // A quit does not wait for the engine: what it was writing must not stay behind.
  g_signal_connect_swapped(application_, "shutdown",
                           G_CALLBACK(+[](EngineDownloads* self) { self->cancel_all(); }), this);
}

EngineDownloads::~EngineDownloads() {
  g_signal_handlers_disconnect_by_data(application_, this);
  if (refresh_source_ != 0) {
    g_source_remove(refresh_source_);
  }
  if (deadline_source_ != 0) {
    g_source_remove(deadline_source_);
  }
  for (auto& [id, tracked] : running_) {
    g_signal_handlers_disconnect_by_data(tracked->download.get(), tracked);
    webkit_download_cancel(tracked->download.get());
    discard_partial_download(tracked->partial);
    delete tracked;
  }
}

void EngineDownloads::attach(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(on_started), this);
}

void EngineDownloads::show_in(DownloadPanelView* panel) {
  panel_ = panel;
  if (panel_ != nullptr) {
    refresh();
  }
}

DownloadStart EngineDownloads::describe(WebKitWebView* view, std::string url) {
  DownloadStart start;
  start.url = std::move(url);
  const char* top = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  start.top_url = top != nullptr ? top : "";
  if (const FrameNotes* frames = view != nullptr ? frame_notes_of(view) : nullptr) {
    start.frame_origins = frames->frame_origins();
  }
  return start;
}

void EngineDownloads::on_started(WebKitNetworkSession*, WebKitDownload* download, gpointer self) {
  static_cast<EngineDownloads*>(self)->begin(download);
}

void EngineDownloads::begin(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (uri == nullptr || view == nullptr || !admit_download(describe(view, uri), config_)) {
    webkit_download_cancel(download);
    return;
  }
  std::optional<std::string> home = services_.home_dir();
  auto* tracked =
      new Tracked{this, ObjectPtr<WebKitDownload>(WEBKIT_DOWNLOAD(g_object_ref(download))),
                  home && !home->empty() ? downloads_folder(*home) : std::string()};
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), tracked);
  g_signal_connect(download, "received-data", G_CALLBACK(on_received), tracked);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), tracked);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), tracked);
}

gboolean EngineDownloads::on_decide_destination(WebKitDownload* download, const char* suggested,
                                                gpointer data) {
  auto* tracked = static_cast<Tracked*>(data);
  EngineDownloads* self = tracked->owner;
  tracked->name = engine_download_file_name(naming_of(download, suggested));
  const DownloadId id = self->list_.start(tracked->name, total_of(download), DownloadClock::now());
  tracked->id = id;
  self->running_[id] = tracked;
  auto partial = tracked->folder.empty()
                     ? Result<std::string, DownloadProblem>(fail(DownloadProblem::FolderMissing))
                     : partial_download_path(tracked->folder);
  if (!partial) {
    // Said before any byte is fetched; the engine's cancel brings the download to its end.
    tracked->problem = partial.error();
    webkit_download_cancel(download);
  } else {
    tracked->partial = std::move(partial).value();
    webkit_download_set_destination(download, tracked->partial.c_str());
  }
  self->changed();
  return TRUE;
}

void EngineDownloads::on_received(WebKitDownload* download, guint64, gpointer data) {
  auto* tracked = static_cast<Tracked*>(data);
  if (!tracked->id) {
    return;
  }
  tracked->owner->list_.progress(*tracked->id, webkit_download_get_received_data_length(download),
                                 total_of(download), DownloadClock::now());
  tracked->owner->changed();
}

void EngineDownloads::on_failed(WebKitDownload*, GError* error, gpointer data) {
  auto* tracked = static_cast<Tracked*>(data);
  tracked->failed = true;
  const EngineFailure failure = failure_of(error);
  tracked->problem = problem_after_engine_failure(
      tracked->problem, failure, failure == EngineFailure::Destination && says_out_of_space(error),
      tracked->folder);
}

void EngineDownloads::on_finished(WebKitDownload*, gpointer data) {
  auto* tracked = static_cast<Tracked*>(data);
  tracked->owner->end(tracked);
}

void EngineDownloads::end(Tracked* tracked) {
  g_signal_handlers_disconnect_by_data(tracked->download.get(), tracked);
  const auto now = DownloadClock::now();
  if (tracked->id) {
    running_.erase(*tracked->id);
    if (tracked->failed) {
      discard_partial_download(tracked->partial);
      if (tracked->problem) {
        list_.failed(*tracked->id, *tracked->problem, now);
      } else {
        list_.cancelled(*tracked->id, now);
      }
    } else {
      auto placed = place_download(tracked->partial, tracked->folder, tracked->name);
      if (placed) {
        list_.saved(*tracked->id, placed.value(), now);
        if (auto canonical = canonical_path(placed.value())) {
          services_.reveal_file(*canonical);
        }
      } else {
        list_.failed(*tracked->id, placed.error(), now);
      }
    }
  }
  delete tracked;
  changed();
}

void EngineDownloads::cancel(DownloadId id) {
  auto found = running_.find(id);
  if (found != running_.end()) {
    webkit_download_cancel(found->second->download.get());
  }
}

void EngineDownloads::show_in_folder(DownloadId id) {
  if (auto path = list_.saved_path(id)) {
    if (auto canonical = canonical_path(*path)) {
      services_.reveal_file(*canonical);
    }
  }
}

void EngineDownloads::dismiss(DownloadId id) {
  list_.dismiss(id);
  refresh();
}

void EngineDownloads::clear() {
  list_.dismiss_ended();
  refresh();
}

void EngineDownloads::cancel_all() {
  // A cancel may end its download at once, taking it out of the map and freeing it.
  std::vector<std::pair<ObjectPtr<WebKitDownload>, std::string>> running;
  for (auto& [id, tracked] : running_) {
    running.emplace_back(WEBKIT_DOWNLOAD(g_object_ref(tracked->download.get())), tracked->partial);
  }
  for (auto& [download, partial] : running) {
    webkit_download_cancel(download.get());
    discard_partial_download(partial);
  }
}

bool EngineDownloads::running() const {
  return list_.close_question().has_value();
}

void EngineDownloads::ask_to_stop(GtkWindow* window, std::function<void()> close) {
  std::optional<CloseQuestion> question = list_.close_question();
  if (!question) {
    return;
  }
  GtkWidget* dialog = gtk_message_dialog_new(window, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "%s", question->heading.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           question->body.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), question->keep_label.c_str(), GTK_RESPONSE_REJECT,
                         question->stop_label.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  struct Answer {
    EngineDownloads* self;
    std::function<void()> close;
  };
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* asked, int response, gpointer data) {
        auto* answer = static_cast<Answer*>(data);
        const bool stop = response == GTK_RESPONSE_ACCEPT;
        auto then_close = answer->close;
        EngineDownloads* self = answer->self;
        gtk_window_destroy(GTK_WINDOW(asked));
        if (stop) {
          self->cancel_all();
          then_close();
        }
      }),
      new Answer{this, std::move(close)},
      +[](gpointer data, GClosure*) { delete static_cast<Answer*>(data); }, G_CONNECT_DEFAULT);
  gtk_window_present(GTK_WINDOW(dialog));
}

void EngineDownloads::changed() {
  const std::optional<std::chrono::milliseconds> wait =
      download_refresh_wait(std::chrono::microseconds(g_get_monotonic_time() - last_refresh_us_));
  if (!wait) {
    refresh();
    return;
  }
  if (refresh_source_ == 0) {
    refresh_source_ =
        refresh_after(static_cast<guint>(wait->count()), &EngineDownloads::refresh_source_);
  }
}

void EngineDownloads::refresh() {
  last_refresh_us_ = g_get_monotonic_time();
  if (refresh_source_ != 0) {
    g_source_remove(refresh_source_);
    refresh_source_ = 0;
  }
  const auto now = DownloadClock::now();
  if (panel_ != nullptr) {
    panel_->show(list_.panel(now));
  }
  tell_launcher_progress(application_, config_, list_.launcher(now));
  schedule(list_.next_change(now));
}

void EngineDownloads::schedule(std::optional<DownloadClock::time_point> when) {
  if (deadline_source_ != 0) {
    g_source_remove(deadline_source_);
    deadline_source_ = 0;
  }
  if (!when) {
    return;
  }
  const auto wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(*when - DownloadClock::now());
  const auto wait_ms = static_cast<guint>(std::max<std::int64_t>(0, wait.count()));
  deadline_source_ = refresh_after(wait_ms, &EngineDownloads::deadline_source_);
}

guint EngineDownloads::refresh_after(guint wait_ms, guint EngineDownloads::*source) {
  struct Timer {
    EngineDownloads* self;
    guint EngineDownloads::*source;
  };
  return g_timeout_add_full(
      G_PRIORITY_DEFAULT, wait_ms + 1,
      +[](gpointer data) -> gboolean {
        auto* timer = static_cast<Timer*>(data);
        timer->self->*timer->source = 0;
        timer->self->refresh();
        return G_SOURCE_REMOVE;
      },
      new Timer{this, source}, +[](gpointer data) { delete static_cast<Timer*>(data); });
}

}  // namespace vornik::platform::gtk
