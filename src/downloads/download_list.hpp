#pragma once

// The downloads of this run as the window shows them: what has arrived of each, which are
// stalled, which ended and how; the rows of the downloads panel, the launcher's progress and
// the question asked when the window closes while some still run. Time comes in from outside,
// so that every state can be reached without waiting.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "downloads/download_problem.hpp"

namespace vornik {

using DownloadClock = std::chrono::steady_clock;
using DownloadId = std::uint64_t;

// A running download shows once it has run this long; a quicker one shows only how it ended.
inline constexpr std::chrono::milliseconds kDownloadShowAfter{1000};
// No bytes for this long and a running download is shown as stalled.
inline constexpr std::chrono::milliseconds kDownloadStallAfter{5000};
// The panel goes away by itself this long after the last download ended, unless one failed.
inline constexpr std::chrono::milliseconds kDownloadPanelLinger{10000};

enum class DownloadPhase { Running, Saved, Failed, Cancelled };

// What a row offers.
enum class DownloadAction { Cancel, ShowInFolder, Dismiss };

struct DownloadRow {
  DownloadId id = 0;
  DownloadPhase phase = DownloadPhase::Running;
  // The name the file has, or will have once saved.
  std::string title{};
  // "12.3 MB of 200 MB", "Stalled · 12.3 MB of 200 MB", "Saved to Downloads as “report (1).pdf”",
  // or why it failed.
  std::string detail{};
  // 0 to 1 when the size is known, nothing otherwise (the bar then pulses).
  std::optional<double> fraction{};
  bool stalled = false;
  std::vector<DownloadAction> actions{};
  friend bool operator==(const DownloadRow&, const DownloadRow&) = default;
};

struct DownloadPanel {
  bool visible = false;
  std::vector<DownloadRow> rows{};
  friend bool operator==(const DownloadPanel&, const DownloadPanel&) = default;
};

// The launcher entry's `progress` and `progress-visible`.
struct LauncherProgress {
  double progress = 0;
  bool visible = false;
  friend bool operator==(const LauncherProgress&, const LauncherProgress&) = default;
};

// Asked when the window closes while downloads run.
struct CloseQuestion {
  std::string heading{};
  std::string body{};
  std::string keep_label{};
  std::string stop_label{};
};

class DownloadList {
 public:
  // A download the program saves has started; `name` is the name it is meant to get.
  DownloadId start(std::string name, std::optional<std::uint64_t> total,
                   DownloadClock::time_point now);
  // Bytes arrived: `received` in all, the size when the engine learnt it.
  void progress(DownloadId id, std::uint64_t received, std::optional<std::uint64_t> total,
                DownloadClock::time_point now);
  // Saved as `path`, whose last part is its final name.
  void saved(DownloadId id, std::string path, DownloadClock::time_point now);
  void failed(DownloadId id, DownloadProblem problem, DownloadClock::time_point now);
  void cancelled(DownloadId id, DownloadClock::time_point now);
  // The row goes from the panel; a running download is not dismissed.
  void dismiss(DownloadId id);
  // Every ended row goes.
  void dismiss_ended();

  DownloadPanel panel(DownloadClock::time_point now) const;
  LauncherProgress launcher(DownloadClock::time_point now) const;
  // When something shown would change by itself (a download to show, a stall, the panel to
  // go): the time to look again, nothing when no time will change anything.
  std::optional<DownloadClock::time_point> next_change(DownloadClock::time_point now) const;

  std::size_t running() const;
  // The ids of the running downloads, oldest first.
  std::vector<DownloadId> running_ids() const;
  // The path a saved download got, for showing it in the file manager.
  std::optional<std::string> saved_path(DownloadId id) const;
  // Nothing when no download runs.
  std::optional<CloseQuestion> close_question() const;

 private:
  struct Entry {
    DownloadId id;
    std::string name;
    std::uint64_t received = 0;
    std::optional<std::uint64_t> total;
    DownloadPhase phase = DownloadPhase::Running;
    std::optional<DownloadProblem> problem;
    std::string path;
    DownloadClock::time_point started;
    DownloadClock::time_point last_bytes;
    DownloadClock::time_point ended;
  };
  Entry* find(DownloadId id);
  const Entry* find(DownloadId id) const;
  Entry* find_running(DownloadId id);
  void end(Entry& entry, DownloadPhase phase, DownloadClock::time_point now);
  // When the panel goes by itself; nothing while a download runs or a failure is shown.
  std::optional<DownloadClock::time_point> linger_deadline() const;
  bool lingered_out(DownloadClock::time_point now) const;
  static DownloadRow row(const Entry& entry, DownloadClock::time_point now);

  std::vector<Entry> entries_;
  DownloadId next_id_ = 1;
  // Kept apart from the entries: a dismissed row still counts as the last one that ended.
  std::optional<DownloadClock::time_point> last_ended_;
};

// "0 bytes", "512 bytes", "1.5 kB", "12.3 MB", "1.2 GB": decimal units, one decimal below 100.
std::string format_download_size(std::uint64_t bytes);

}  // namespace vornik
