/*
 * Reads the files of one drop and replies to the page with their names, types, times and base64
 * contents. Each file passes through file_measured, file_opened and repeated piece_read calls,
 * then file_done moves on to the next until finish replies. A single Answer carries all state:
 * each asynchronous call gets it by release(), and its callback takes it back into a unique_ptr at
 * once. Because files are read strictly in turn, the stream, the counters and the encoder state
 * can be shared.
 */
#include "platform/gtk/file_drop_answer.hpp"

#include <cstdint>
#include <memory>
#include <utility>

#include "names/shared_names.hpp"
#include "web_features/file_drop_rules.hpp"

namespace vornik::platform::gtk {
namespace {

// Read a piece at a time, so that no file sits in memory whole beside its encoding.
constexpr gsize kPieceBytes = 1 << 20;

struct DroppedFile {
  std::string path;
  std::string name;
  std::string type;
  double modified = 0;
  std::string base64;
  // Set only when the end of the file was reached; finish leaves out the files without it.
  bool whole = false;
};

// One answer to the page: its files read one after the other, as much of them as the drop's room
// holds.
struct Answer {
  PageQuestion question;
  // Held, for the refusal's dialog over the view's window.
  ObjectPtr<WebKitWebView> view;
  std::vector<DroppedFile> files;
  // Index of the file being worked on; file_done alone advances it.
  std::size_t next = 0;
  DropRoom room;
  // Names for the refusal dialog. Files that fail to open or read are not listed here.
  std::vector<std::string> too_large;
  // The file being read.
  ObjectPtr<GInputStream> stream;
  // The size as measured, and below it the bytes read so far, which may not exceed it.
  std::uint64_t size = 0;
  std::uint64_t done = 0;
  // GLib's base64 encoder keeps the one or two bytes left over from a piece here until the next
  // piece completes a group of three.
  int state = 0;
  int save = 0;
};

void show_refusal(WebKitWebView* view, const std::vector<std::string>& names) {
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
  // The view may have left its window during the reading; then there is nowhere to show the
  // dialog.
  if (root == nullptr || !GTK_IS_WINDOW(root)) {
    return;
  }
  // Names go in through "%s", so a percent sign in a file name is not taken as a format.
  GtkWidget* dialog = gtk_message_dialog_new(
      GTK_WINDOW(root),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s", too_large_to_drop_text(names).c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           drop_limit_text().c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* shown, int, gpointer) {
                     gtk_window_destroy(GTK_WINDOW(shown));
                   }),
                   nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

// Builds a JavaScript array in the context the question came from, keeping the order of the drop.
// The index counts only whole files, so skipped ones leave no gaps: with the second of three
// unread, the others land at 0 and 1.
void finish(std::unique_ptr<Answer> answer) {
  JSCContext* context = answer->question.context.get();
  ObjectPtr<JSCValue> list(jsc_value_new_array(context, G_TYPE_NONE));
  guint index = 0;
  for (auto& file : answer->files) {
    if (!file.whole) {
      continue;
    }
    ObjectPtr<JSCValue> entry(jsc_value_new_object(context, nullptr, nullptr));
    auto set = [&](const char* key, ObjectPtr<JSCValue> value) {
      jsc_value_object_set_property(entry.get(), key, value.get());
    };
    set(kFileDropNameKey, ObjectPtr<JSCValue>(jsc_value_new_string(context, file.name.c_str())));
    set(kFileDropTypeKey, ObjectPtr<JSCValue>(jsc_value_new_string(context, file.type.c_str())));
    set(kFileDropModifiedKey, ObjectPtr<JSCValue>(jsc_value_new_number(context, file.modified)));
    set(kFileDropDataKey, ObjectPtr<JSCValue>(jsc_value_new_string(context, file.base64.c_str())));
    // The engine has its own copy now.
    file.base64 = std::string();
    jsc_value_object_set_property_at_index(list.get(), index++, entry.get());
  }
  // The page gets its reply first and does not wait for the user to dismiss the dialog.
  webkit_script_message_reply_return_value(answer->question.reply.get(), list.get());
  if (!answer->too_large.empty()) {
    show_refusal(answer->view.get(), answer->too_large);
  }
}

void read_next_file(std::unique_ptr<Answer> answer);

// The file being read is done with, whole or not.
void file_done(std::unique_ptr<Answer> answer) {
  answer->stream.reset();
  ++answer->next;
  read_next_file(std::move(answer));
}

// Uses the name together with the first bytes, so it can be more exact than the guess made from
// the name during the drag.
void type_of(DroppedFile& file, const guchar* data, gsize size) {
  CharPtr guess(g_content_type_guess(file.name.c_str(), data, size, nullptr));
  CharPtr mime(g_content_type_get_mime_type(guess.get()));
  file.type = mime ? mime.get() : "";
}

void piece_read(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
  DroppedFile& file = answer->files[answer->next];
  BytesPtr piece(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr));
  // Null means the read failed, unlike an empty piece, which means the end of the file. What was
  // encoded so far is dropped and the file stays not whole.
  if (!piece) {
    file.base64.clear();
    file_done(std::move(answer));
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const guchar*>(g_bytes_get_data(piece.get(), &size));
  // True for the first piece only, and also for an empty file, whose first piece is already the
  // end.
  if (answer->done == 0) {
    type_of(file, bytes, size);
  }
  // Closing the encoder writes out the leftover bytes with their padding, at most four characters
  // without line breaks.
  if (size == 0) {
    char tail[4];
    gsize written = g_base64_encode_close(FALSE, tail, &answer->state, &answer->save);
    file.base64.append(tail, written);
    file.whole = true;
    file_done(std::move(answer));
    return;
  }
  answer->done += size;
  // A file measured at 10 bytes that yields 12 is given up here.
  if (answer->done > answer->size) {
    // Grew since it was measured: it may no longer fit, and it is not what was dropped.
    file.base64.clear();
    file.base64.shrink_to_fit();
    answer->too_large.push_back(file.name);
    file_done(std::move(answer));
    return;
  }
  std::size_t at = file.base64.size();
  // Room for the worst case, counting bytes carried over from the last piece. For 4 new bytes it
  // adds (4 / 3 + 1) * 4 + 4 = 12 characters, while two carried bytes and these four make only 8;
  // the string is then cut to what was written.
  file.base64.resize(at + (size / 3 + 1) * 4 + 4);
  gsize written = g_base64_encode_step(bytes, size, FALSE, file.base64.data() + at, &answer->state,
                                       &answer->save);
  file.base64.resize(at + written);
  // Fetched before the call, because release() empties answer and the order in which arguments are
  // evaluated is not fixed.
  GInputStream* stream = answer->stream.get();
  g_input_stream_read_bytes_async(stream, kPieceBytes, G_PRIORITY_DEFAULT, nullptr, piece_read,
                                  answer.release());
}

void file_opened(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
  answer->stream.reset(G_INPUT_STREAM(g_file_read_finish(G_FILE(source), result, nullptr)));
  if (!answer->stream) {
    file_done(std::move(answer));
    return;
  }
  DroppedFile& file = answer->files[answer->next];
  // The full length of the encoding with padding: 10 bytes give (10 + 2) / 3 * 4 = 16 characters.
  // This spares the string from growing piece by piece.
  file.base64.reserve(static_cast<std::size_t>((answer->size + 2) / 3 * 4));
  // The counters and encoder state still hold the previous file's values and must start afresh.
  answer->done = 0;
  answer->state = 0;
  answer->save = 0;
  GInputStream* stream = answer->stream.get();
  g_input_stream_read_bytes_async(stream, kPieceBytes, G_PRIORITY_DEFAULT, nullptr, piece_read,
                                  answer.release());
}

DroppedKind kind_of(GFileType type) {
  switch (type) {
    case G_FILE_TYPE_REGULAR:
      return DroppedKind::RegularFile;
    case G_FILE_TYPE_DIRECTORY:
      return DroppedKind::Folder;
    default:
      return DroppedKind::Other;
  }
}

void file_measured(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
  ObjectPtr<GFileInfo> info(g_file_query_info_finish(G_FILE(source), result, nullptr));
  // Files that cannot be queried and kinds the rules do not read are passed over without a word to
  // the user.
  if (!info || !drop_reads(kind_of(g_file_info_get_file_type(info.get())))) {
    file_done(std::move(answer));
    return;
  }
  DroppedFile& file = answer->files[answer->next];
  CharPtr name(g_path_get_basename(file.path.c_str()));
  file.name = name.get();
  // GIO gives whole seconds and the page gets milliseconds: 2 becomes 2000.0.
  file.modified = static_cast<double>(g_file_info_get_attribute_uint64(
                      info.get(), G_FILE_ATTRIBUTE_TIME_MODIFIED)) *
                  1000.0;
  answer->size = static_cast<std::uint64_t>(g_file_info_get_size(info.get()));
  // Checked before the file is opened, so a file too large for the room costs no reading.
  if (!answer->room.take(answer->size)) {
    answer->too_large.push_back(file.name);
    file_done(std::move(answer));
    return;
  }
  g_file_read_async(G_FILE(source), G_PRIORITY_DEFAULT, nullptr, file_opened, answer.release());
}

void read_next_file(std::unique_ptr<Answer> answer) {
  // Also the way out for a drop with no paths, which is answered at once with an empty array.
  if (answer->next >= answer->files.size()) {
    finish(std::move(answer));
    return;
  }
  // The local reference ends with this function; the running query holds its own.
  ObjectPtr<GFile> file(g_file_new_for_path(answer->files[answer->next].path.c_str()));
  g_file_query_info_async(file.get(),
                          G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE
                                                         "," G_FILE_ATTRIBUTE_TIME_MODIFIED,
                          G_FILE_QUERY_INFO_NONE, G_PRIORITY_DEFAULT, nullptr, file_measured,
                          answer.release());
}

}  // namespace

void answer_with_files(PageQuestion question, WebKitWebView* view, std::vector<std::string> paths) {
  auto answer = std::make_unique<Answer>();
  answer->question = std::move(question);
  // Keeps the view alive through the reads, since finish needs it to find the window for the
  // dialog.
  answer->view.reset(WEBKIT_WEB_VIEW(g_object_ref(view)));
  for (auto& path : paths) {
    DroppedFile file;
    file.path = std::move(path);
    answer->files.push_back(std::move(file));
  }
  read_next_file(std::move(answer));
}

}  // namespace vornik::platform::gtk
