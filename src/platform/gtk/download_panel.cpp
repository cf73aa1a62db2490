#include "platform/gtk/download_panel.hpp"

#include <string>

#include "downloads/download_texts.hpp"
#include "platform/gtk/engine_downloads.hpp"

namespace vornik::platform::gtk {
namespace {

// Enough for a few rows; more scroll.
constexpr int kMostRowsHeight = 200;

std::string label_of(DownloadAction action) {
  switch (action) {
    case DownloadAction::Cancel:
      return std::string(kDownloadCancelLabel);
    case DownloadAction::ShowInFolder:
      return std::string(kDownloadShowLabel);
    case DownloadAction::Dismiss:
      break;
  }
  return std::string(kDownloadDismissLabel);
}

struct ButtonPress {
  DownloadPanelView* panel;
  DownloadId id;
  DownloadAction action;
};

}  // namespace

DownloadPanelView::DownloadPanelView(EngineDownloads& downloads) : downloads_(downloads) {
  panel_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_name(panel_, "vornik-downloads");
  gtk_accessible_update_property(GTK_ACCESSIBLE(panel_), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 kDownloadsPanelLabel.data(), -1);
  gtk_box_append(GTK_BOX(panel_), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL));
  GtkWidget* header = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_widget_set_margin_start(header, 12);
  gtk_widget_set_margin_end(header, 12);
  gtk_widget_set_margin_top(header, 6);
  GtkWidget* heading = gtk_label_new(kDownloadsPanelLabel.data());
  gtk_widget_add_css_class(heading, "heading");
  gtk_label_set_xalign(GTK_LABEL(heading), 0);
  gtk_widget_set_hexpand(heading, TRUE);
  GtkWidget* clear = gtk_button_new_with_label(kDownloadClearLabel.data());
  gtk_widget_add_css_class(clear, "flat");
  g_signal_connect_swapped(
      clear, "clicked", G_CALLBACK(+[](EngineDownloads* owner) { owner->clear(); }), &downloads_);
  gtk_box_append(GTK_BOX(header), heading);
  gtk_box_append(GTK_BOX(header), clear);
  gtk_box_append(GTK_BOX(panel_), header);
  GtkWidget* scroller = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller), TRUE);
  gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scroller), kMostRowsHeight);
  rows_box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_widget_set_margin_start(rows_box_, 12);
  gtk_widget_set_margin_end(rows_box_, 12);
  gtk_widget_set_margin_top(rows_box_, 6);
  gtk_widget_set_margin_bottom(rows_box_, 6);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), rows_box_);
  gtk_box_append(GTK_BOX(panel_), scroller);
  gtk_widget_set_visible(panel_, FALSE);
  // The window takes the widget down with it; nothing is shown after that.
  g_signal_connect_swapped(panel_, "destroy", G_CALLBACK(+[](DownloadPanelView* self) {
                             self->panel_ = nullptr;
                             self->rows_box_ = nullptr;
                             self->rows_.clear();
                             self->downloads_.show_in(nullptr);
                           }),
                           this);
  downloads_.show_in(this);
}

DownloadPanelView::~DownloadPanelView() {
  if (panel_ != nullptr) {
    g_signal_handlers_disconnect_by_data(panel_, this);
    downloads_.show_in(nullptr);
  }
}

DownloadPanelView::RowWidgets DownloadPanelView::make_row(DownloadId) {
  RowWidgets row{};
  row.row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
  gtk_widget_set_hexpand(texts, TRUE);
  GtkWidget* title = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(title), 0);
  gtk_label_set_ellipsize(GTK_LABEL(title), PANGO_ELLIPSIZE_MIDDLE);
  gtk_widget_add_css_class(title, "heading");
  GtkWidget* detail = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(detail), 0);
  gtk_label_set_ellipsize(GTK_LABEL(detail), PANGO_ELLIPSIZE_END);
  gtk_widget_add_css_class(detail, "dim-label");
  GtkWidget* bar = gtk_progress_bar_new();
  gtk_box_append(GTK_BOX(texts), title);
  gtk_box_append(GTK_BOX(texts), detail);
  gtk_box_append(GTK_BOX(texts), bar);
  row.buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_widget_set_valign(row.buttons, GTK_ALIGN_CENTER);
  gtk_box_append(GTK_BOX(row.row), texts);
  gtk_box_append(GTK_BOX(row.row), row.buttons);
  row.title = GTK_LABEL(title);
  row.detail = GTK_LABEL(detail);
  row.bar = GTK_PROGRESS_BAR(bar);
  return row;
}

void DownloadPanelView::set_actions(DownloadId id, RowWidgets& row,
                                    const std::vector<DownloadAction>& actions) {
  if (row.actions == actions) {
    return;
  }
  row.actions = actions;
  while (GtkWidget* child = gtk_widget_get_first_child(row.buttons)) {
    gtk_box_remove(GTK_BOX(row.buttons), child);
  }
  for (DownloadAction action : actions) {
    GtkWidget* button = gtk_button_new_with_label(label_of(action).c_str());
    g_signal_connect_data(
        button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
          auto* press = static_cast<ButtonPress*>(data);
          press->panel->act(press->id, press->action);
        }),
        new ButtonPress{this, id, action},
        +[](gpointer data, GClosure*) { delete static_cast<ButtonPress*>(data); },
        G_CONNECT_DEFAULT);
    gtk_box_append(GTK_BOX(row.buttons), button);
  }
}

void DownloadPanelView::show(const DownloadPanel& panel) {
  if (panel_ == nullptr) {
    return;
  }
  // Rows that went.
  for (auto it = rows_.begin(); it != rows_.end();) {
    bool kept = false;
    for (const DownloadRow& row : panel.rows) {
      kept = kept || row.id == it->first;
    }
    if (kept) {
      ++it;
    } else {
      gtk_box_remove(GTK_BOX(rows_box_), it->second.row);
      it = rows_.erase(it);
    }
  }
  for (const DownloadRow& row : panel.rows) {
    auto found = rows_.find(row.id);
    if (found == rows_.end()) {
      found = rows_.emplace(row.id, make_row(row.id)).first;
      gtk_box_append(GTK_BOX(rows_box_), found->second.row);
    }
    RowWidgets& widgets = found->second;
    gtk_label_set_text(widgets.title, row.title.c_str());
    gtk_label_set_text(widgets.detail, row.detail.c_str());
    const bool running = row.phase == DownloadPhase::Running;
    gtk_widget_set_visible(GTK_WIDGET(widgets.bar), running);
    if (running) {
      if (row.fraction) {
        gtk_progress_bar_set_fraction(widgets.bar, *row.fraction);
      } else {
        gtk_progress_bar_pulse(widgets.bar);
      }
    }
    set_actions(row.id, widgets, row.actions);
  }
  gtk_widget_set_visible(panel_, panel.visible);
}

void DownloadPanelView::act(DownloadId id, DownloadAction action) {
  switch (action) {
    case DownloadAction::Cancel:
      downloads_.cancel(id);
      return;
    case DownloadAction::ShowInFolder:
      downloads_.show_in_folder(id);
      return;
    case DownloadAction::Dismiss:
      downloads_.dismiss(id);
      return;
  }
}

}  // namespace vornik::platform::gtk
