#pragma once

// The downloads panel below the page: one row a download as the core describes it, with its
// bar and buttons; the buttons go back to the downloads.

#include <gtk/gtk.h>

#include <map>
#include <vector>

#include "downloads/download_list.hpp"

namespace vornik::platform::gtk {

class EngineDownloads;

class DownloadPanelView {
 public:
  explicit DownloadPanelView(EngineDownloads& downloads);
  ~DownloadPanelView();
  DownloadPanelView(const DownloadPanelView&) = delete;
  DownloadPanelView& operator=(const DownloadPanelView&) = delete;

  // Owned by the window it is put in; gone with it.
  GtkWidget* widget() const { return panel_; }
  void show(const DownloadPanel& panel);

 private:
  struct RowWidgets {
    GtkWidget* row;
    GtkLabel* title;
    GtkLabel* detail;
    GtkProgressBar* bar;
    GtkWidget* buttons;
    std::vector<DownloadAction> actions;
  };
  RowWidgets make_row(DownloadId id);
  void set_actions(DownloadId id, RowWidgets& row, const std::vector<DownloadAction>& actions);
  void act(DownloadId id, DownloadAction action);

  EngineDownloads& downloads_;
  GtkWidget* panel_ = nullptr;
  GtkWidget* rows_box_ = nullptr;
  std::map<DownloadId, RowWidgets> rows_;
};

}  // namespace vornik::platform::gtk
