// Uploads in the program's window: <input type=file> opens the system's file chooser as a
// dialog of the main window, and what is chosen there reaches the page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "window_driving.hpp"

namespace vornik {
namespace {

using testing::page_got;
using testing::ProgramWindow;

// The page lists the files it was given, with their sizes and bytes, once the input changes
// or the chooser is cancelled.
const char* const kUploadPage =
    "<style>body{margin:0} input{display:block;width:400px;height:80px}</style>"
    "<input id=picker type=file %ATTRIBUTES%>"
    "<script>window.got = null;"
    "picker.addEventListener('cancel', () => { window.got = 'cancelled ' + picker.files.length; });"
    "picker.addEventListener('change', async () => {"
    "  const parts = [];"
    "  for (const f of picker.files) {"
    "    const bytes = new Uint8Array(await f.arrayBuffer());"
    "    parts.push(f.name + ' ' + f.size + ' ' + Array.from(bytes).join('.'));"
    "  }"
    "  window.got = parts.join(';');"
    "});</script>";

// Gives null when no file chooser turns up before the wait ends, so callers assert on it before
// use. The pointer carries no reference and holds only while the dialog exists.
GtkWindow* wait_for_chooser(ProgramWindow& program) {
  return testing::wait_for_toplevel(program,
                                    [](GtkWindow* window) { return GTK_IS_FILE_CHOOSER(window); });
}

// Chooses a file or folder in the chooser; true once it shows as selected (it selects only after
// it has read the folder).
bool choose(GtkWindow* chooser, const std::string& path) {
  // The reference taken here is held across the wait, since the polling lambda compares against
  // it, and is dropped on success and failure alike.
  GFile* file = g_file_new_for_path(path.c_str());
  // When the chooser refuses the file outright, && skips the wait and the result is false.
  bool selected = gtk_file_chooser_set_file(GTK_FILE_CHOOSER(chooser), file, nullptr) &&
                  testing::run_until([&] {
                    // The getter hands over a new reference on each poll, or null while nothing is
                    // selected, so it is cleared before returning. g_file_equal compares
                    // locations; the two objects are not the same pointer.
                    GFile* now = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser));
                    bool same = now != nullptr && g_file_equal(now, file);
                    g_clear_object(&now);
                    return same;
                  });
  g_object_unref(file);
  return selected;
}

std::string page_with(const std::string& attributes) {
  std::string html = kUploadPage;
  // 12 is the length of the placeholder, percent signs included. Empty attributes leave a plain
  // single-file input.
  html.replace(html.find("%ATTRIBUTES%"), 12, attributes);
  return html;
}

// One kind of input and the chooser it should produce: `attributes` is spliced into the tag,
// `multiple` and `filtered` are what the dialog must then report.
struct UploadCase {
  const char* name;
  const char* attributes;
  bool multiple;
  bool filtered;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UploadCase; without it a failing row is printed as raw bytes.
void PrintTo(const UploadCase& row, std::ostream* out) {
  *out << row.name;
}

class UploadChooser : public ::testing::TestWithParam<UploadCase> {};

TEST_P(UploadChooser, ChosenFileReachesThePage) {
  const UploadCase& row = GetParam();
  ProgramWindow program;
  // The space and the accented letter check that the name survives the trip from the chooser to
  // the page.
  std::string path = program.home() + "/notes é.txt";
  // The explicit length 4 keeps the zero byte, which would otherwise end the string after "a". The
  // stream is a temporary, so the file is flushed and closed by the end of this statement, before
  // the page can read it.
  std::ofstream(path, std::ios::binary) << std::string("a\0b\xff", 4);
  ASSERT_TRUE(program.load_html(page_with(row.attributes), program.primary_url("/upload")));
  ASSERT_TRUE(testing::click_element(program, "#picker"));
  GtkWindow* chooser = wait_for_chooser(program);
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(gtk_window_get_transient_for(chooser), testing::main_window(program));
  EXPECT_TRUE(gtk_window_get_modal(chooser));
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)), GTK_FILE_CHOOSER_ACTION_OPEN);
  // The comparison with FALSE turns the gboolean into a bool, so that it can be compared with the
  // row's value.
  EXPECT_EQ(gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(chooser)) != FALSE, row.multiple);
  EXPECT_EQ(gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser)) != nullptr, row.filtered);

  // The selection must have settled before the accept response is sent, as the response takes
  // whatever the chooser holds at that moment.
  ASSERT_TRUE(choose(chooser, path));
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  // The value is JSON text, hence the inner quotes. The 4 bytes a, zero, b and 0xff read
  // 97.0.98.255. An empty optional compares unequal, so a page that never answers fails here
  // without being dereferenced.
  EXPECT_EQ(page_got(program), "\"notes é.txt 4 97.0.98.255\"");
}

// The row's name becomes the end of the test's name, as in
// Inputs/UploadChooser.ChosenFileReachesThePage/accept, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, UploadChooser,
                         ::testing::Values(UploadCase{"single", "", false, false},
                                           UploadCase{"multiple", "multiple", true, false},
                                           UploadCase{"accept", "accept='.txt,text/plain'", false,
                                                      true}),
                         [](const auto& row) { return std::string(row.param.name); });

// Cancelling has to reach the page as an event: window.got starts as null and the cancel listener
// is what changes it here. The 0 is the length of the input's file list.
TEST(UploadChooser, CancelGivesThePageNoFiles) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html(page_with(""), program.primary_url("/upload")));
  ASSERT_TRUE(testing::click_element(program, "#picker"));
  GtkWindow* chooser = wait_for_chooser(program);
  ASSERT_NE(chooser, nullptr);
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  EXPECT_EQ(page_got(program), "\"cancelled 0\"");
}

TEST(UploadChooser, FolderInputOpensAFolderChooser) {
  ProgramWindow program;
  std::string folder = program.home() + "/session";
  // Creates the outer folder along with the inner one, so both files below have somewhere to go.
  g_mkdir_with_parents((folder + "/inner").c_str(), 0755);
  std::ofstream(folder + "/a.txt", std::ios::binary) << "one";
  std::ofstream(folder + "/inner/b.txt", std::ios::binary) << "two!";
  ASSERT_TRUE(program.load_html(page_with("webkitdirectory"), program.primary_url("/upload")));
  ASSERT_TRUE(testing::click_element(program, "#picker"));
  GtkWindow* chooser = wait_for_chooser(program);
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(gtk_window_get_transient_for(chooser), testing::main_window(program));
  EXPECT_TRUE(gtk_window_get_modal(chooser));
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)),
            GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  ASSERT_TRUE(choose(chooser, folder));
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  auto got = page_got(program);
  // Stops before the dereferences below if no value came back.
  ASSERT_TRUE(got);
  // Every file under the folder, in whatever order. (Without their paths inside it: the
  // engine's chooser request has no way to carry them.)
  EXPECT_THAT(*got, ::testing::HasSubstr("a.txt 3 111.110.101"));
  // This file sits one level down, so finding it shows that the folder is read recursively. "two!"
  // is 4 bytes: 116.119.111.33.
  EXPECT_THAT(*got, ::testing::HasSubstr("b.txt 4 116.119.111.33"));
}

}  // namespace
}  // namespace vornik
