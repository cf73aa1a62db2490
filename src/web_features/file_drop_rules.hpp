#pragma once

// The rules of files dropped on the page from another program: the files of a drag are read only
// when another program dragged them (the page's own drag may name any local file), a drop's files
// are handed to the page once, and a drop hands over no more than fits in memory with room to
// spare: the page receives every file whole, in one message.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vornik {

enum class DragSource { ThisProgram, AnotherProgram };

// The most a drop hands the page, all its files together.
inline constexpr std::uint64_t kDropLimitBytes = 256'000'000;

// The files of the drag over the window, and the page's questions for them once it dropped.
// `Question` is however the shell answers a question; each is answered exactly once.
template <typename Question>
class DroppedFiles {
 public:
  using Answers = std::vector<std::pair<Question, std::vector<std::string>>>;

  struct Entered {
    // Whether to read the drag's files.
    bool read_files = false;
    // Questions still waiting for the last drag's files: they get none.
    Answers answers;
  };

  Entered drag_entered(DragSource source, bool offers_files) {
    // A new drag: whatever the last one carried is no longer the user's to give.
    Entered entered{source == DragSource::AnotherProgram && offers_files, take_waiting()};
    paths_.clear();
    known_ = !entered.read_files;
    return entered;
  }

  // The files of the drag, once read: the first question waiting gets them.
  Answers files_read(std::vector<std::string> paths) {
    paths_ = std::move(paths);
    known_ = true;
    Answers answers = take_waiting();
    for (auto& answer : answers) {
      answer.second = take_paths();
    }
    return answers;
  }

  // The page's question once the drag dropped: answered at once when the files are known (the
  // first question gets them, every later one none), else once they are read.
  Answers asked(Question question) {
    Answers answers;
    if (known_) {
      answers.emplace_back(std::move(question), take_paths());
    } else {
      waiting_.push_back(std::move(question));
    }
    return answers;
  }

 private:
  std::vector<std::string> take_paths() {
    std::vector<std::string> paths;
    paths.swap(paths_);
    return paths;
  }
  Answers take_waiting() {
    Answers answers;
    for (auto& question : waiting_) {
      answers.emplace_back(std::move(question), std::vector<std::string>{});
    }
    waiting_.clear();
    return answers;
  }

  // Before any drag there is nothing to wait for.
  bool known_ = true;
  std::vector<std::string> paths_;
  std::vector<Question> waiting_;
};

// What a dropped path is, as the system finds it (a link counts as what it points at).
enum class DroppedKind { RegularFile, Folder, Other };

// Whether the drop hands the page this path's contents. Only a regular file has any to give: a
// dropped folder gives nothing (the page's drop is of files; only an input that asks for a folder
// is handed its files, files_under_folder), nor does a pipe, a socket or a device.
bool drop_reads(DroppedKind kind);

// What is left of the drop's room as its files are taken in the order they were dropped.
class DropRoom {
 public:
  explicit DropRoom(std::uint64_t limit = kDropLimitBytes) : left_(limit) {}
  // Takes a file of this size when it fits in what is left; one that does not is left out, and
  // a later, smaller one may still fit.
  bool take(std::uint64_t size);

 private:
  std::uint64_t left_;
};

// The refusal for the files left out of a drop: "“film.mkv” is too large to drop on the page",
// or "2 files are too large to drop on the page: “a.iso”, “b.iso”".
std::string too_large_to_drop_text(const std::vector<std::string>& names);
// Said below it: how much a drop may carry.
std::string drop_limit_text(std::uint64_t limit = kDropLimitBytes);

}  // namespace vornik
