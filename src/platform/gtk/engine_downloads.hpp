#pragma once

// The downloads that the engine starts: whether the program saves each (the core's admission),
// its name and file (the core's), the engine writing it as it arrives, and the window's panel
// and the launcher kept told of how they go.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "config/app_configuration.hpp"
#include "downloads/download_admission.hpp"
#include "downloads/download_list.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "shell/shell.hpp"

namespace vornik::platform::gtk {

class DownloadPanelView;

class EngineDownloads {
 public:
  EngineDownloads(GtkApplication* application, const AppConfiguration& config,
                  shell::Services& services);
  ~EngineDownloads();
  EngineDownloads(const EngineDownloads&) = delete;
  EngineDownloads& operator=(const EngineDownloads&) = delete;

  // Every download of the session comes here first.
  void attach(WebKitNetworkSession* session);
  // The window's panel, until it goes (null).
  void show_in(DownloadPanelView* panel);

  // The panel's buttons.
  void cancel(DownloadId id);
  void show_in_folder(DownloadId id);
  void dismiss(DownloadId id);
  // Every ended download goes from the panel.
  void clear();

  // Whether a download still runs, which closing the window would stop.
  bool running() const;
  // Asks whether to stop them; `close` runs once the user chose to.
  void ask_to_stop(GtkWindow* window, std::function<void()> close);
  void cancel_all();

  // What a view's download is judged on: its top-level document and its frames.
  static DownloadStart describe(WebKitWebView* view, std::string url);

 private:
  struct Tracked;
  static void on_started(WebKitNetworkSession* session, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, const char* suggested,
                                        gpointer tracked);
  static void on_received(WebKitDownload* download, guint64 length, gpointer tracked);
  static void on_failed(WebKitDownload* download, GError* error, gpointer tracked);
  static void on_finished(WebKitDownload* download, gpointer tracked);

  void begin(WebKitDownload* download);
  void end(Tracked* tracked);
  void changed();
  void refresh();
  void schedule(std::optional<DownloadClock::time_point> when);
  // A refresh in `wait_ms`, whose source id is kept in `source` until it runs.
  guint refresh_after(guint wait_ms, guint EngineDownloads::*source);

  GtkApplication* application_;
  AppConfiguration config_;
  shell::Services& services_;
  DownloadList list_;
  std::map<DownloadId, Tracked*> running_;
  DownloadPanelView* panel_ = nullptr;
  guint refresh_source_ = 0;
  guint deadline_source_ = 0;
  gint64 last_refresh_us_ = 0;
};

}  // namespace vornik::platform::gtk
