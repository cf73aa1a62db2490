// Drops on a drop zone of the page, by real drags of the X pointer: a file dragged from another
// program (a stand-in for the file manager, in a process of its own) reaches the page; the
// page's own drag naming a local file gives it no file; a file too large is refused.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/process_memory.hpp"
#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "window_driving.hpp"

namespace vornik {
namespace {

using testing::page_got;
using testing::ProgramWindow;

// #zone takes any drag over it, #files-zone only a drag whose types name files (as many upload
// widgets do); both list the dropped files with their sizes and bytes. The handle is the page's
// own drag, which names a local file by its URI.
const char* const kDropPage =
    "<style>body{margin:0} div{width:600px;height:200px;background:#cde}"
    " #handle{width:100px;height:60px;background:#fc8}</style>"
    "<div id=zone></div><div id=handle draggable=true>drag me</div><div id=files-zone></div>"
    "<script>window.got = null; window.drops = 0;"
    "handle.addEventListener('dragstart', (e) => {"
    "  e.dataTransfer.setData('text/uri-list', %FILE_URI%);"
    "});"
    "zone.addEventListener('dragover', (e) => e.preventDefault());"
    "document.getElementById('files-zone').addEventListener('dragover', (e) => {"
    "  if (Array.from(e.dataTransfer.types).includes('Files')) e.preventDefault();"
    "});"
    "const take = async (e) => {"
    "  e.preventDefault();"
    "  window.drops += 1;"
    "  const parts = [];"
    "  for (const f of e.dataTransfer.files) {"
    "    const bytes = new Uint8Array(await f.arrayBuffer());"
    "    parts.push(f.name + ' ' + f.size + ' ' + Array.from(bytes).join('.'));"
    "  }"
    "  window.got = parts.length ? parts.join(';') : 'no files';"
    "};"
    "zone.addEventListener('drop', take);"
    "document.getElementById('files-zone').addEventListener('drop', take);"
    "</script>";

// Runs a program to its end while this process's main loop keeps serving its windows: the drag
// needs the program's window to answer the drag source as it goes.
bool run_to_end(const std::vector<std::string>& argv) {
  std::vector<const char*> args;
  for (const auto& arg : argv) {
    args.push_back(arg.c_str());
  }
  args.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_newv(args.data(), G_SUBPROCESS_FLAGS_NONE, &error);
  if (process == nullptr) {
    ADD_FAILURE() << argv.front() << ": " << error->message;
    g_error_free(error);
    return false;
  }
  bool ended = false;
  g_subprocess_wait_async(
      process, nullptr,
      [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &ended);
  bool ok = testing::run_until([&] { return ended; }, std::chrono::seconds(60));
  if (!ok) {
    // The wait's callback must not outlive `ended`.
    g_subprocess_force_exit(process);
    testing::run_until([&] { return ended; });
  }
  ok = ok && g_subprocess_get_successful(process);
  g_object_unref(process);
  return ok;
}

std::string read_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string xdotool_move(const std::string& window, int x, int y) {
  return "mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y);
}

struct WindowPoint {
  std::string window;
  int x;
  int y;
};

// A point of the page, in the main window's X window.
std::optional<WindowPoint> page_point(ProgramWindow& program, const std::string& selector) {
  auto centre = testing::element_centre(program.view(), selector);
  if (!centre) {
    return std::nullopt;
  }
  GtkWindow* window = testing::main_window(program);
  graphene_point_t inside{static_cast<float>(centre->x), static_cast<float>(centre->y)};
  graphene_point_t at;
  if (!gtk_widget_compute_point(GTK_WIDGET(program.view()), GTK_WIDGET(window), &inside, &at)) {
    return std::nullopt;
  }
  return WindowPoint{std::to_string(testing::x11_window_id(window)), static_cast<int>(at.x),
                     static_cast<int>(at.y)};
}

// Press at `from`, pass the drag threshold, then cross to `to` in steps, as a hand does, so
// each window sees the pointer enter and move; release there.
bool drag(const WindowPoint& from, const WindowPoint& to) {
  std::vector<std::string> command = {"xdotool"};
  auto add = [&](const std::string& step) {
    gchar** words = g_strsplit(step.c_str(), " ", -1);
    for (gchar** word = words; *word != nullptr; ++word) {
      command.emplace_back(*word);
    }
    g_strfreev(words);
  };
  add(xdotool_move(from.window, from.x, from.y) + " sleep 0.3 mousedown 1 sleep 0.2");
  for (int step = 1; step <= 5; ++step) {
    add(xdotool_move(from.window, from.x + step * 10, from.y + step * 5) + " sleep 0.1");
  }
  for (int step = 5; step >= 0; --step) {
    add(xdotool_move(to.window, to.x + step * 40, to.y + step * 10) + " sleep 0.15");
  }
  add("sleep 0.3 mouseup 1");
  return run_to_end(command);
}

std::string page_with_uri(const std::string& uri) {
  std::string html = kDropPage;
  html.replace(html.find("%FILE_URI%"), 10, "'" + uri + "'");
  return html;
}

std::string file_uri(const std::string& path) {
  char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string out = uri != nullptr ? uri : "";
  g_free(uri);
  return out;
}

class FileDrop : public ::testing::TestWithParam<const char*> {};

// The stand-in for the file manager, in a process of its own, beside the program's window (there
// is no window manager to place it), ready to drag its files.
class FileManager {
 public:
  FileManager(ProgramWindow& program, const std::vector<std::string>& paths) {
    std::string id_file = program.home() + "/drag-source.id";
    std::vector<const char*> argv = {VORNIK_FILE_DRAG_SOURCE};
    for (const auto& path : paths) {
      argv.push_back(path.c_str());
    }
    argv.push_back(id_file.c_str());
    argv.push_back(nullptr);
    GError* error = nullptr;
    process_ = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &error);
    if (process_ == nullptr) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return;
    }
    if (!testing::run_until([&] { return !read_line(id_file).empty(); })) {
      ADD_FAILURE() << "the drag source showed no window";
      return;
    }
    window_ = read_line(id_file);
    if (!run_to_end({"xdotool", "windowmove", "--sync", window_, "1500", "100"})) {
      window_.clear();
    }
  }
  ~FileManager() {
    if (process_ != nullptr) {
      g_subprocess_force_exit(process_);
      g_subprocess_wait(process_, nullptr, nullptr);
      g_object_unref(process_);
    }
  }
  FileManager(const FileManager&) = delete;
  FileManager& operator=(const FileManager&) = delete;

  bool ready() const { return !window_.empty(); }
  WindowPoint files() const { return WindowPoint{window_, 100, 100}; }

 private:
  GSubprocess* process_ = nullptr;
  std::string window_;
};

TEST_P(FileDrop, FileDraggedFromAnotherProgramReachesTheDropZone) {
  ProgramWindow program;
  std::string path = program.home() + "/drop é.txt";
  std::ofstream(path, std::ios::binary) << std::string("x\0y\xfe!", 5);
  ASSERT_TRUE(program.load_html(page_with_uri("about:blank"), program.primary_url("/drop")));

  FileManager file_manager(program, {path});
  ASSERT_TRUE(file_manager.ready());

  auto zone = page_point(program, GetParam());
  ASSERT_TRUE(zone);
  EXPECT_TRUE(drag(file_manager.files(), *zone));
  EXPECT_EQ(page_got(program), "\"drop é.txt 5 120.0.121.254.33\"");
  // The page saw one drop, the one with the file.
  EXPECT_EQ(testing::evaluate_json(program.view(), "return window.drops;"), "1");
}

INSTANTIATE_TEST_SUITE_P(Zones, FileDrop, ::testing::Values("#zone", "#files-zone"),
                         [](const auto& row) {
                           return std::string(row.param[1] == 'z' ? "any_drag" : "files_only");
                         });

// The page's own drag may name any local file; the drop gives the page no file of it.
TEST(PageDrag, NamingALocalFileGivesNoFile) {
  ProgramWindow program;
  std::string path = program.home() + "/secret.txt";
  std::ofstream(path, std::ios::binary) << "secret";
  ASSERT_TRUE(program.load_html(page_with_uri(file_uri(path)), program.primary_url("/drop")));
  auto handle = page_point(program, "#handle");
  auto zone = page_point(program, "#zone");
  ASSERT_TRUE(handle && zone);
  EXPECT_TRUE(drag(*handle, *zone));
  EXPECT_EQ(page_got(program), "\"no files\"");
}

// A file too large to hand over whole is left out of the drop and named in a refusal; it is
// never read, let alone held in memory whole. The rest of the drop arrives.
TEST(FileDropRoom, AFileTooLargeIsRefusedAndNeverReadWhole) {
  ProgramWindow program;
  std::string small = program.home() + "/small.txt";
  std::ofstream(small, std::ios::binary) << "ok";
  std::string huge = program.home() + "/huge.bin";
  std::ofstream(huge, std::ios::binary).flush();
  // Sparse: four gibibytes to read, none of them on the disk.
  std::filesystem::resize_file(huge, 4ull << 30);
  std::string last = program.home() + "/last.txt";
  std::ofstream(last, std::ios::binary) << "!";
  ASSERT_TRUE(program.load_html(page_with_uri("about:blank"), program.primary_url("/drop")));

  FileManager file_manager(program, {small, huge, last});
  ASSERT_TRUE(file_manager.ready());
  auto zone = page_point(program, "#zone");
  ASSERT_TRUE(zone);
  testing::reset_peak(getpid());
  EXPECT_TRUE(drag(file_manager.files(), *zone));
  EXPECT_EQ(page_got(program), "\"small.txt 2 111.107;last.txt 1 33\"");

  GtkWindow* refusal = testing::wait_for_toplevel(program, testing::is_question);
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(testing::question_text(refusal),
            "\u201chuge.bin\u201d is too large to drop on the page");
  EXPECT_EQ(testing::button_labels(refusal).size(), 1u);
  // Far below the file's size, whatever the engine's own needs.
  EXPECT_LT(testing::peak_kib(getpid()), 1024L * 1024L);
}

}  // namespace
}  // namespace vornik
