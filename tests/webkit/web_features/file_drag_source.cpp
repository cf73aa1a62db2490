// Stands in for a file manager: a window of its own process whose label drags the file named
// on the command line (or the files), offered as a file list (and so as text/uri-list) to any
// drop target. Once shown, it writes its X window id to the last argument's file.

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<const char*> g_file_paths;
const char* g_id_path = nullptr;

GdkContentProvider* prepare(GtkDragSource*, double, double, gpointer) {
  GSList* files = nullptr;
  for (auto it = g_file_paths.rbegin(); it != g_file_paths.rend(); ++it) {
    files = g_slist_prepend(files, g_file_new_for_path(*it));
  }
  GdkFileList* list = gdk_file_list_new_from_list(files);
  GdkContentProvider* provider = gdk_content_provider_new_typed(GDK_TYPE_FILE_LIST, list);
  g_boxed_free(GDK_TYPE_FILE_LIST, list);
  g_slist_free_full(files, g_object_unref);
  return provider;
}

void mapped(GtkWidget* window, gpointer) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  // Written whole and then renamed, so the test never reads half an id.
  std::string partial = std::string(g_id_path) + ".partial";
  if (FILE* out = std::fopen(partial.c_str(), "w")) {
    std::fprintf(out, "%lu\n", static_cast<unsigned long>(gdk_x11_surface_get_xid(surface)));
    std::fclose(out);
    std::rename(partial.c_str(), g_id_path);
  }
}

void activate(GtkApplication* app, gpointer) {
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  GtkWidget* label = gtk_label_new("file");
  gtk_widget_set_hexpand(label, TRUE);
  gtk_widget_set_vexpand(label, TRUE);
  GtkDragSource* source = gtk_drag_source_new();
  gtk_drag_source_set_actions(source, GDK_ACTION_COPY);
  g_signal_connect(source, "prepare", G_CALLBACK(prepare), nullptr);
  gtk_widget_add_controller(label, GTK_EVENT_CONTROLLER(source));
  gtk_window_set_child(GTK_WINDOW(window), label);
  g_signal_connect_after(window, "map", G_CALLBACK(mapped), nullptr);
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE... ID-FILE\n", argv[0]);
    return 2;
  }
  g_file_paths.assign(argv + 1, argv + argc - 1);
  g_id_path = argv[argc - 1];
  GtkApplication* app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(activate), nullptr);
  char* args[] = {argv[0], nullptr};
  int status = g_application_run(G_APPLICATION(app), 1, args);
  g_object_unref(app);
  return status;
}
