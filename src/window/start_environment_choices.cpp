#include "window/start_environment_choices.hpp"

#include <string_view>

#include "window/activation_tokens.hpp"

namespace vornik {
namespace {

bool user_chose_renderer(const StartFacts& facts) {
  return facts.gsk_renderer.has_value() ||
         (facts.gdk_debug && std::string_view(*facts.gdk_debug).find("gl-") != std::string::npos);
}

std::optional<std::string_view> nonempty(const std::optional<std::string>& value) {
  if (!value || value->empty()) {
    return std::nullopt;
  }
  return std::string_view(*value);
}

// Without a GPU, GL runs on software rasterisers: GTK opening it for the display costs about
// 90 ms at start, and the engine's compositing with it costs shader compiles before the first
// frame and tens of MiB. Cairo draws the same window; the view draws without compositing (its
// settings say so), so the engine's buffer sharing, which only compositing uses, is off too.
void draw_in_software(const StartFacts& facts, std::vector<VariableChange>& changes) {
  changes.push_back({"GSK_RENDERER", "cairo"});
  const std::optional<std::string_view> debug = nonempty(facts.gdk_debug);
  changes.push_back({"GDK_DEBUG", debug ? std::string(*debug) + ",gl-disable" : "gl-disable"});
  if (!facts.webkit_disable_dmabuf_renderer) {
    changes.push_back({"WEBKIT_DISABLE_DMABUF_RENDERER", "1"});
  }
}

// Drawing in software, GTK paints each frame into new images as large as the area that changed,
// and for the engine's view, one drawing GTK cannot see into, that area is the whole view: three
// images a frame, 4 MiB each at 1280x840. glibc maps blocks as large as the largest it has
// unmapped on their own, so every frame's images were mapped, faulted in and cleared by the
// kernel and unmapped again, some 3000 pages a frame. With both limits above a frame's images the
// heap keeps them for the next frame; the release after the first load still trims the start's.
constexpr std::size_t kLargestHeapBlock = 32 * 1024 * 1024;  // the most glibc lets the heap serve

}  // namespace

StartChoices choose_start_environment(const StartFacts& facts) {
  StartChoices choices;
  const std::optional<std::string_view> wayland = nonempty(facts.xdg_activation_token);
  choices.activation_token = request_activation_token(wayland, nonempty(facts.desktop_startup_id));
  if (wayland) {
    // Wayland's token is used once, by this process; a program it launches must not inherit it.
    // X11's startup id is the toolkit's to read and clear.
    choices.changes.push_back({"XDG_ACTIVATION_TOKEN", std::nullopt, false});
  }
  choices.software_rendering = !user_chose_renderer(facts) && !facts.gpu_render_node;
  if (choices.software_rendering) {
    draw_in_software(facts, choices.changes);
    choices.heap_limits = HeapLimits{kLargestHeapBlock, kLargestHeapBlock};
  }
  return choices;
}

std::vector<VariableChange> changes_without_session_bus() {
  // The engine hands the bus named here to its sandboxed web processes and aborts the whole
  // program when that bus's socket does not exist. An empty address names no bus, and GLib
  // starts none for it.
  return {{"DBUS_SESSION_BUS_ADDRESS", ""}};
}

}  // namespace vornik
