// The floor for the side-by-side figures: one GTK window holding one web view with the engine's
// defaults, nothing else. Downloads go where the engine puts them by default.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>

namespace {

struct Options {
  const char* url;
  const char* title;
};

void activate(GtkApplication* app, gpointer data) {
  const auto* options = static_cast<const Options*>(data);
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), options->title);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  GtkWidget* view = webkit_web_view_new();
  gtk_window_set_child(GTK_WINDOW(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), options->url);
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s URL [TITLE]\n", argv[0]);
    return 2;
  }
  Options options{argv[1], argc == 3 ? argv[2] : "WebKit"};
  GtkApplication* app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(activate), &options);
  // The URL is ours, not a file for GApplication to open.
  int status = g_application_run(G_APPLICATION(app), 1, argv);
  g_object_unref(app);
  return status;
}
