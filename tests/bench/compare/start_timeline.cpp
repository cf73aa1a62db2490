// Preloaded into a contender by timeline.py: appends "pid process event monotonic-seconds"
// lines to the file named by VORNIK_TIMELINE_LOG at the points of the start that no system
// call shows (the program's main, the engine and GTK calls on the main thread, its first
// painted frame), and at every connect and exec of every process that inherits it. With
// VORNIK_TIMELINE_EXTENSIONS, the program's web processes load the web process extensions of
// that folder. The program itself carries nothing of this.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Stays "?" until __libc_start_main below fills it, so a call made earlier, as from a shared
// library's constructor, is logged under "?". It holds at most 31 characters of the name.
char process_name[32] = "?";

// Does nothing without VORNIK_TIMELINE_LOG, so the wrappers then only forward. The detail is
// joined to the event with a colon: mark("exec", "/bin/true") logs "exec:/bin/true", while an
// empty detail leaves the event bare.
void mark(const char* event, const char* detail = "") {
  const char* path = getenv("VORNIK_TIMELINE_LOG");
  if (path == nullptr) {
    return;
  }
  // The time is taken before the log is opened, so the cost of writing a line falls after its own
  // stamp.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[512];
  int length = snprintf(line, sizeof line, "%d %s %s%s%s %.6f\n", getpid(), process_name, event,
                        *detail != '\0' ? ":" : "", detail,
                        static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9);
  // Several processes write to the same log. O_APPEND puts each write at the current end of the
  // file, and the line goes out in a single write, so one process does not overwrite another's
  // lines. O_CLOEXEC keeps the descriptor from leaking into a program that another thread executes
  // meanwhile.
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return;
  }
  if (length > 0) {
    ssize_t written = write(fd, line, static_cast<size_t>(length));
    (void)written;
  }
  close(fd);
}

// Finds the definition that follows this library's own in the search order, which is the real
// function; calling it by its plain name would come back to the wrapper. The wrappers keep the
// result in a local static, so the lookup happens once, on the first call.
template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using Main = int (*)(int, char**, char**);
// The C library's start routine takes a bare function pointer with no room for data, so the
// program's main waits here for timed_main.
Main real_main = nullptr;

// Runs in place of the program's main. The stretch from "linked" to "main" therefore holds what
// the C library does in between, the executable's own static initialisers among it.
int timed_main(int argc, char** argv, char** envp) {
  mark("main");
  return real_main(argc, argv, envp);
}

// Takes itself off the clock after one frame. The null here has to match the null data given when
// the signal was connected, since GLib looks the handler up by function and data together.
void after_paint(GdkFrameClock* clock, gpointer) {
  mark("first-frame");
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(after_paint), nullptr);
}

}  // namespace

extern "C" {

// The executable's entry code calls this with its main. The name has to be set before the first
// mark, and real_main before the start routine runs, because that routine calls timed_main and
// normally ends in exit rather than returning.
int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtld_fini)(), void* stack_end) {
  // "/usr/bin/foo" is logged as "foo"; a name without a slash is taken whole.
  const char* base = strrchr(argv[0], '/');
  snprintf(process_name, sizeof process_name, "%s", base != nullptr ? base + 1 : argv[0]);
  mark("linked");
  real_main = main;
  using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
  static const auto start = next<Start>("__libc_start_main");
  return start(timed_main, argc, argv, init, fini, rtld_fini, stack_end);
}

int connect(int fd, const sockaddr* address, socklen_t length) {
  static const auto real = next<int (*)(int, const sockaddr*, socklen_t)>("connect");
  char detail[128] = "";
  if (address != nullptr && address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    char host[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    snprintf(detail, sizeof detail, "%s/%u", host, ntohs(in->sin_port));
  } else if (address != nullptr && address->sa_family == AF_UNIX) {
    const auto* un = reinterpret_cast<const sockaddr_un*>(address);
    // An abstract socket's name begins with a zero byte and would print as nothing, so a fixed
    // word stands in for it.
    snprintf(detail, sizeof detail, "%s", un->sun_path[0] != '\0' ? un->sun_path : "@abstract");
  }
  mark("connect", detail);
  return real(fd, address, length);
}

// The mark has to come first: a successful exec does not return. The pid survives it, so where the
// new program also loads this library, its "linked" line follows under the same pid with a new
// name.
int execve(const char* path, char* const argv[], char* const envp[]) {
  static const auto real = next<int (*)(const char*, char* const[], char* const[])>("execve");
  mark("exec", path);
  return real(path, argv, envp);
}

// The variants are wrapped one by one because calls that the C library makes inside itself need
// not pass through the execve above.
int execv(const char* path, char* const argv[]) {
  static const auto real = next<int (*)(const char*, char* const[])>("execv");
  mark("exec", path);
  return real(path, argv);
}

// The file is logged as the caller gave it, before the search of PATH: "ls" stays "exec:ls".
int execvp(const char* file, char* const argv[]) {
  static const auto real = next<int (*)(const char*, char* const[])>("execvp");
  mark("exec", file);
  return real(file, argv);
}

int execvpe(const char* file, char* const argv[], char* const envp[]) {
  static const auto real = next<int (*)(const char*, char* const[], char* const[])>("execvpe");
  mark("exec", file);
  return real(file, argv, envp);
}

// Unlike the exec calls this returns to the caller, and the line carries the parent's pid, as the
// child does not exist yet.
int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  static const auto real =
      next<int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                   char* const[], char* const[])>("posix_spawn");
  mark("spawn", path);
  return real(pid, path, actions, attributes, argv, envp);
}

// The pair of marks brackets the call, and their difference is the time spent in it. The wrappers
// below that log a ".done" work the same way.
gboolean gtk_init_check() {
  static const auto real = next<gboolean (*)()>("gtk_init_check");
  mark("gtk_init_check");
  gboolean done = real();
  mark("gtk_init_check.done");
  return done;
}

// Only the first call is marked; later ones go straight through and leave no lines.
GtkSettings* gtk_settings_get_default() {
  static const auto real = next<GtkSettings* (*)()>("gtk_settings_get_default");
  static bool first = true;
  if (!first) {
    return real();
  }
  // Cleared before the real call, so that a nested call would not be marked as well.
  first = false;
  mark("gtk_settings_get_default");
  GtkSettings* settings = real();
  mark("gtk_settings_get_default.done");
  return settings;
}

WebKitWebContext* webkit_web_context_new() {
  static const auto real = next<WebKitWebContext* (*)()>("webkit_web_context_new");
  mark("webkit_web_context_new");
  WebKitWebContext* context = real();
  // The benchmark's web process extension (bench_clock.cpp): a finer clock for its pages.
  if (const char* extensions = getenv("VORNIK_TIMELINE_EXTENSIONS")) {
    // Set before the caller receives the context, and so before it can create a view with it.
    webkit_web_context_set_web_process_extensions_directory(context, extensions);
  }
  return context;
}

WebKitNetworkSession* webkit_network_session_new(const char* data, const char* cache) {
  static const auto real =
      next<WebKitNetworkSession* (*)(const char*, const char*)>("webkit_network_session_new");
  mark("webkit_network_session_new");
  WebKitNetworkSession* session = real(data, cache);
  mark("webkit_network_session_new.done");
  return session;
}

// The ".done" mark says only that the call returned; the load itself goes on asynchronously.
void webkit_web_view_load_uri(WebKitWebView* view, const char* uri) {
  static const auto real = next<void (*)(WebKitWebView*, const char*)>("webkit_web_view_load_uri");
  mark("load_uri");
  real(view, uri);
  mark("load_uri.done");
}

gboolean g_application_register(GApplication* application, GCancellable* cancellable,
                                GError** error) {
  static const auto real =
      next<gboolean (*)(GApplication*, GCancellable*, GError**)>("g_application_register");
  mark("g_application_register");
  // To find out what waits for this process's main thread: a pause here moves what does.
  if (const char* pause = getenv("VORNIK_TIMELINE_PAUSE_MS")) {
    // The pause falls between the two marks, so it counts in their difference: with a value of
    // 200, at least 200 ms of it is the pause.
    usleep(static_cast<useconds_t>(atoi(pause)) * 1000);
  }
  gboolean done = real(application, cancellable, error);
  mark("g_application_register.done");
  return done;
}

void gtk_window_present(GtkWindow* window) {
  static const auto real = next<void (*)(GtkWindow*)>("gtk_window_present");
  mark("gtk_window_present");
  real(window);
  mark("gtk_window_present.done");
  // Looked up after the real call, because the window has a surface only once it is realized,
  // which presenting it does.
  if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window))) {
    // Allows one connection per process. Without it, presenting a window again after the handler
    // had removed itself would log a second "first-frame". It stays false while there is no
    // surface, so a later call can still connect.
    static bool watching = false;
    if (!watching) {
      watching = true;
      g_signal_connect(gdk_surface_get_frame_clock(surface), "after-paint", G_CALLBACK(after_paint),
                       nullptr);
    }
  }
}

// Has no ".done" mark: the call runs the main loop and returns when the application ends.
int g_application_run(GApplication* application, int argc, char** argv) {
  static const auto real = next<int (*)(GApplication*, int, char**)>("g_application_run");
  mark("g_application_run");
  return real(application, argc, argv);
}

// Calls that only bound a stretch of the start: marked on entry.
#define MARK_ON_ENTRY(ret, name, params, args)           \
  ret name params {                                      \
    static const auto real = next<ret(*) params>(#name); \
    mark(#name);                                         \
    return real args;                                    \
  }

// Each use defines a whole wrapper: the name serves as symbol to look up and as event, and the
// last argument, with its parentheses, becomes the call's argument list, here `real(name)`.
MARK_ON_ENTRY(void, gtk_window_set_default_icon_name, (const char* name), (name))
MARK_ON_ENTRY(void, webkit_web_context_register_uri_scheme,
              (WebKitWebContext * context, const char* scheme,
               WebKitURISchemeRequestCallback callback, gpointer data, GDestroyNotify notify),
              (context, scheme, callback, data, notify))
MARK_ON_ENTRY(void, webkit_web_context_set_spell_checking_enabled,
              (WebKitWebContext * context, gboolean enabled), (context, enabled))
MARK_ON_ENTRY(void, webkit_web_context_set_spell_checking_languages,
              (WebKitWebContext * context, const char* const* languages), (context, languages))
MARK_ON_ENTRY(WebKitUserContentManager*, webkit_user_content_manager_new, (), ())
MARK_ON_ENTRY(WebKitSettings*, webkit_settings_new, (), ())
MARK_ON_ENTRY(void, webkit_web_view_set_background_color,
              (WebKitWebView * view, const GdkRGBA* colour), (view, colour))
MARK_ON_ENTRY(void, webkit_policy_decision_use, (WebKitPolicyDecision * decision), (decision))
MARK_ON_ENTRY(void, gtk_application_window_set_show_menubar,
              (GtkApplicationWindow * window, gboolean show), (window, show))
MARK_ON_ENTRY(void, gtk_widget_realize, (GtkWidget * widget), (widget))

}  // extern "C"
