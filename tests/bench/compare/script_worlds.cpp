// The bare engine window (bare_webkit.cpp) with user scripts and script message handlers
// installed the way the program installs its own, read from files: what each of the program's
// script worlds costs a document is this window's figures with that world less those without
// it. Scripts run at document start, in the order given.
//
//   vornik_script_worlds URL [--software] [--extensions FOLDER] [--script FILE WORLD FRAMES]...
//                            [--handler NAME WORLD KIND]...
//
// WORLD is a script world's name, or "-" for the page's own; FRAMES "top" or "all"; KIND
// "reply" (answers null) or "plain". --software draws as the program does without a GPU (the
// view without compositing; the environment's part is the caller's). --extensions loads the web
// process extensions of FOLDER.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Script {
  std::string text;
  std::string world;
  WebKitUserContentInjectedFrames frames;
};

struct Handler {
  std::string name;
  std::string world;
  bool reply;
};

struct Options {
  const char* url = nullptr;
  const char* extensions = nullptr;
  bool software = false;
  std::vector<Script> scripts;
  std::vector<Handler> handlers;
};

gboolean answer_null(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                     gpointer) {
  JSCValue* null = jsc_value_new_null(jsc_value_get_context(value));
  webkit_script_message_reply_return_value(reply, null);
  g_object_unref(null);
  return TRUE;
}

void take_message(WebKitUserContentManager*, JSCValue*, gpointer) {}

void install(WebKitUserContentManager* content, const Options& options) {
  for (const Handler& handler : options.handlers) {
    const char* world = handler.world == "-" ? nullptr : handler.world.c_str();
    if (handler.reply) {
      webkit_user_content_manager_register_script_message_handler_with_reply(
          content, handler.name.c_str(), world);
      g_signal_connect(content, ("script-message-with-reply-received::" + handler.name).c_str(),
                       G_CALLBACK(answer_null), nullptr);
    } else {
      webkit_user_content_manager_register_script_message_handler(content, handler.name.c_str(),
                                                                  world);
      g_signal_connect(content, ("script-message-received::" + handler.name).c_str(),
                       G_CALLBACK(take_message), nullptr);
    }
  }
  for (const Script& script : options.scripts) {
    WebKitUserScript* user_script =
        script.world == "-"
            ? webkit_user_script_new(script.text.c_str(), script.frames,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)
            : webkit_user_script_new_for_world(script.text.c_str(), script.frames,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               script.world.c_str(), nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
  }
}

void activate(GtkApplication* app, gpointer data) {
  const auto* options = static_cast<const Options*>(data);
  WebKitWebContext* context = webkit_web_context_get_default();
  if (options->extensions != nullptr) {
    webkit_web_context_set_web_process_extensions_directory(context, options->extensions);
  }
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  install(content, *options);
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), "WebKit");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  WebKitSettings* settings = webkit_settings_new();
  if (options->software) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_webgl(settings, FALSE);
  }
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content,
                                            "settings", settings, nullptr));
  g_object_unref(content);
  g_object_unref(settings);
  gtk_window_set_child(GTK_WINDOW(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), options->url);
  gtk_window_present(GTK_WINDOW(window));
}

bool read_file(const char* path, std::string& text) {
  gchar* contents = nullptr;
  if (!g_file_get_contents(path, &contents, nullptr, nullptr)) {
    return false;
  }
  text = contents;
  g_free(contents);
  return true;
}

bool parse(int argc, char** argv, Options& options) {
  if (argc < 2) {
    return false;
  }
  options.url = argv[1];
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--software") == 0) {
      options.software = true;
    } else if (std::strcmp(argv[i], "--extensions") == 0 && i + 1 < argc) {
      options.extensions = argv[++i];
    } else if (std::strcmp(argv[i], "--script") == 0 && i + 3 < argc) {
      Script script;
      if (!read_file(argv[i + 1], script.text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[i + 1]);
        return false;
      }
      script.world = argv[i + 2];
      if (std::strcmp(argv[i + 3], "top") == 0) {
        script.frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
      } else if (std::strcmp(argv[i + 3], "all") == 0) {
        script.frames = WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
      } else {
        return false;
      }
      options.scripts.push_back(std::move(script));
      i += 3;
    } else if (std::strcmp(argv[i], "--handler") == 0 && i + 3 < argc) {
      if (std::strcmp(argv[i + 3], "reply") != 0 && std::strcmp(argv[i + 3], "plain") != 0) {
        return false;
      }
      options.handlers.push_back(
          {argv[i + 1], argv[i + 2], std::strcmp(argv[i + 3], "reply") == 0});
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: %s URL [--software] [--extensions FOLDER] [--script FILE WORLD top|all]...\n"
        "          [--handler NAME WORLD reply|plain]...\n",
        argv[0]);
    return 2;
  }
  GtkApplication* app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(activate), &options);
  // The arguments are ours, not files for GApplication to open.
  int status = g_application_run(G_APPLICATION(app), 1, argv);
  g_object_unref(app);
  return status;
}
