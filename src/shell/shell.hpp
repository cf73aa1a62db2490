#pragma once

// What the program needs of a desktop window shell, and nothing more. One implementation per
// platform lives in src/platform (gtk/ on Linux); tests bring a double of their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "url/url.hpp"
#include "util/result.hpp"

namespace vornik {
struct AppContext;
}

namespace vornik::shell {

struct Rgba {
  std::uint8_t red, green, blue, alpha;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Size {
  int width, height;
  friend bool operator==(const Size&, const Size&) = default;
};

enum class NewWindowAnswer { Allow, Create, Deny };

// A document that a frame has had: its origin ("null" when opaque) and its address.
struct FrameDocument {
  std::string origin{};
  std::string address{};
  friend bool operator==(const FrameDocument&, const FrameDocument&) = default;
};

// What the engine tells of who asked for a navigation or a new window.
struct NavigationOrigin {
  // The referrer sent with the request, empty when none: the address or origin of the document
  // that asked, which that document can leave out but cannot make another origin's.
  std::string referrer{};
  // The address of the top-level document.
  std::string top_url{};
  // The origins ("null" when opaque) of the documents that frames have had under the current
  // top-level document, each once.
  std::vector<std::string> frame_origins{};
  // The same documents with their addresses ("about:srcdoc"), each once.
  std::vector<FrameDocument> frame_documents{};
  bool user_gesture = false;
  // Whether the navigation is the first load of a frame that the top-level document made: known
  // only once the policy has asked for it (NavigationAnswer::CheckNewFrame).
  std::optional<bool> new_frame{};
  // The navigation was let go for a frame (NavigationAnswer::AllowFrame), and its response
  // came for the top-level document instead: the policy is asked again with this set.
  bool top_level_response = false;
};

// CheckNewFrame: refuse, find out whether it is a new frame's first load, and ask again with
// that known (the answer then is Refuse, or AllowFrame: the frame loads it after all).
// UpgradeToHttps: refuse, and load the same address with "https:" for its "http:" in the window
// instead. AllowFrame: go on, for a frame only: a response of it for the top-level document is
// refused, and the policy asked again with `top_level_response`.
enum class NavigationAnswer { Allow, Refuse, CheckNewFrame, UpgradeToHttps, AllowFrame };

using NavigationHook = std::function<NavigationAnswer(const url::Url&, const NavigationOrigin&)>;
// The features a page asks for with a new window (size, position) are not handed on: no
// window is ever made, so nothing would read them.
using NewWindowHook = std::function<NewWindowAnswer(const url::Url&, const NavigationOrigin&)>;

// The GTK shell applies every row but four, for which GTK 4 has no per-window switch:
// `minimizable` and `maximizable` (the title bar shows what the desktop's button layout says),
// `always_on_top` and `transparent`. Their defaults below are what a GTK window is.
struct WindowSettings {
  std::string label{};
  url::Url url{};
  std::string title{};
  Size inner_size{800, 600};
  std::optional<Size> min_inner_size{};
  std::optional<Rgba> background{};
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool closable = true;
  bool visible = true;
  bool always_on_top = false;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool devtools = false;
  // Run at document start in the top-level frame only, after the shell's own scripts.
  std::vector<std::string> initialization_scripts{};
  NavigationHook on_navigation{};
  NewWindowHook on_new_window{};
};

// A window together with its web view.
class WebWindow {
 public:
  virtual ~WebWindow() = default;
  virtual const std::string& label() const = 0;
  // Each step does nothing when it cannot be taken (the window is gone; focus: the window is
  // hidden or minimised). No caller has a use for knowing.
  virtual void restore() = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
  // Starts the script in the web view; the result and any error are dropped.
  virtual void evaluate_script(std::string script) = 0;
};

// Notified with the URLs of each request of the operating system to open the program.
using OpenUrlsListener = std::function<void(const std::vector<std::string>& urls)>;

class UrlSchemeService {
 public:
  virtual ~UrlSchemeService() = default;
  virtual const std::vector<std::string>& schemes() const = 0;
  virtual void add_listener(OpenUrlsListener listener) = 0;
};

// The running shell as the program's own code reaches it, through an AppHandle.
class Services {
 public:
  virtual ~Services() = default;
  virtual const AppContext& context() const = 0;
  // URL opener: hand the text to the system's default handler, naming no application. The
  // outcome is dropped.
  virtual void open_url(const std::string& url) = 0;
  // URL opener: show the file selected in the file manager. Never fails, never waits.
  virtual void reveal_file(const std::string& canonical_path) = 0;
  // Path service: the user's home folder, if one can be found.
  virtual std::optional<std::string> home_dir() = 0;
  virtual Status<std::string> create_window(WindowSettings settings) = 0;
  virtual WebWindow* window(std::string_view label) = 0;
  virtual UrlSchemeService* url_scheme_service() = 0;
};

// The running application's context, copied for each holder. Cheap to copy.
class AppHandle {
 public:
  explicit AppHandle(Services& services) : services_(&services) {}
  Services& services() const { return *services_; }
  const AppContext& context() const { return services_->context(); }

 private:
  Services* services_;
};

// One-shot answer to a page's `invoke` promise.
class Reply {
 public:
  using Sink = std::function<void(bool resolved, const nlohmann::json& value)>;
  explicit Reply(Sink sink) : sink_(std::move(sink)) {}
  Reply(Reply&&) = default;
  Reply& operator=(Reply&&) = default;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;

  void resolve(const nlohmann::json& value) { send(true, value); }
  void reject(const nlohmann::json& value) { send(false, value); }
  bool answered() const { return !sink_; }

 private:
  void send(bool resolved, const nlohmann::json& value) {
    if (!sink_) {
      return;
    }
    auto sink = std::move(sink_);
    sink_ = nullptr;
    sink(resolved, value);
  }
  Sink sink_;
};

using Bytes = std::vector<std::uint8_t>;

struct CommandRequest {
  std::string command;
  // JSON arguments (an empty object when the page gave none), or a raw byte payload.
  std::variant<nlohmann::json, Bytes> arguments;
  AppHandle app;
  Reply reply;
};

// Returns true when it answered the request itself; false leaves the answer to the bridge.
using CommandHandler = std::function<bool(CommandRequest& request)>;
using SetupStep = std::function<Status<std::string>(AppHandle app)>;

struct UrlOpenerOptions {
  bool link_click_listener = false;
};

// Why the shell could not enter its event loop.
struct RunError {
  enum class Stage {
    Shell,  // the shell itself, for instance when the session bus refuses the program its name
    Setup,  // the set-up step
  };
  Stage stage;
  std::string text;
};

class BuiltShell {
 public:
  virtual ~BuiltShell() = default;
  // Runs the event loop until the last window is gone; gives the exit status.
  virtual Result<int, RunError> run() = 0;
};

// The assembly from which a shell is built.
class Assembly {
 public:
  virtual ~Assembly() = default;
  virtual void register_url_opener(UrlOpenerOptions options) = 0;
  virtual void register_url_scheme_service() = 0;
  virtual void set_command_handler(CommandHandler handler) = 0;
  virtual void set_setup(SetupStep step) = 0;
  virtual Result<std::unique_ptr<BuiltShell>, std::string> build(const AppContext& context) = 0;
};

}  // namespace vornik::shell
