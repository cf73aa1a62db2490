/*
 * Keeps an entry for each download from its start to its end and derives from the entries what the
 * panel, the launcher and the question at closing show. An entry begins as Running and ends once,
 * through end(), which also records the latest ending for the whole list. The clock is never read
 * here: callers pass the time in, and next_change() tells them when the view will change without
 * any new event. Ended rows leave the panel together after a linger time, but stay stored until
 * they are dismissed or a later start clears them.
 */
#include "downloads/download_list.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "downloads/download_texts.hpp"

namespace vornik {
namespace {

bool has_ended(DownloadPhase phase) {
  return phase != DownloadPhase::Running;
}

std::string quoted(std::string_view name) {
  std::string out(kDownloadOpenQuote);
  out += name;
  out += kDownloadCloseQuote;
  return out;
}

// The part after the last slash: "/a/report (1).pdf" gives "report (1).pdf". An empty path or one
// ending in a slash gives the fallback.
std::string last_component(std::string_view path, std::string_view fallback) {
  const auto slash = path.find_last_of('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(name.empty() ? fallback : name);
}

std::optional<double> fraction_of(std::uint64_t received, std::optional<std::uint64_t> total) {
  // A zero total would divide by zero, so it counts as unknown. The clamp below covers more bytes
  // received than announced.
  if (!total || *total == 0)
    return std::nullopt;
  return std::clamp(static_cast<double>(received) / static_cast<double>(*total), 0.0, 1.0);
}

std::vector<DownloadAction> actions_for(DownloadPhase phase) {
  switch (phase) {
    case DownloadPhase::Running:
      return {DownloadAction::Cancel};
    case DownloadPhase::Saved:
      return {DownloadAction::ShowInFolder, DownloadAction::Dismiss};
    case DownloadPhase::Failed:
    case DownloadPhase::Cancelled:
      break;
  }
  return {DownloadAction::Dismiss};
}

// `value / unit`, rounded half up, without overflowing near the top of the range.
std::uint64_t divide_rounded(std::uint64_t value, std::uint64_t unit) {
  // The remainder is compared with the upper half of the unit instead of adding half to the value,
  // which could wrap. 1550 by 100 is 15, remainder 50, so 16.
  return value / unit + (value % unit >= unit - unit / 2 ? 1 : 0);
}

}  // namespace

DownloadList::Entry* DownloadList::find(DownloadId id) {
  const auto it =
      std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  return it == entries_.end() ? nullptr : &*it;
}

const DownloadList::Entry* DownloadList::find(DownloadId id) const {
  const auto it =
      std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  return it == entries_.end() ? nullptr : &*it;
}

// Gate for every report about a download: an unknown id or an entry that has already ended gives
// null, so a late report is dropped and the first ending stands.
DownloadList::Entry* DownloadList::find_running(DownloadId id) {
  Entry* entry = find(id);
  return entry != nullptr && entry->phase == DownloadPhase::Running ? entry : nullptr;
}

bool DownloadList::lingered_out(DownloadClock::time_point now) const {
  const auto deadline = linger_deadline();
  return deadline && now >= *deadline;
}

// No deadline while a download runs or a failed row is still listed. It counts from the latest
// ending, not from a dismissal, so dismissing an old failure can make the remaining rows go at
// once.
std::optional<DownloadClock::time_point> DownloadList::linger_deadline() const {
  if (entries_.empty() || !last_ended_)
    return std::nullopt;
  const bool waits = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) {
    return !has_ended(e.phase) || e.phase == DownloadPhase::Failed;
  });
  if (waits)
    return std::nullopt;
  return *last_ended_ + kDownloadPanelLinger;
}

void DownloadList::end(Entry& entry, DownloadPhase phase, DownloadClock::time_point now) {
  entry.phase = phase;
  entry.ended = now;
  // The maximum keeps an ending reported with an earlier time from shortening the linger.
  last_ended_ = last_ended_ ? std::max(*last_ended_, now) : now;
}

DownloadId DownloadList::start(std::string name, std::optional<std::uint64_t> total,
                               DownloadClock::time_point now) {
  // Rows the panel has already let go must not come back with the next download.
  if (lingered_out(now))
    entries_.clear();
  Entry entry{};
  // Ids are not reused when entries are cleared, so an old id finds nothing rather than a newer
  // download.
  entry.id = next_id_++;
  entry.name = std::move(name);
  entry.total = total;
  entry.started = now;
  // The stall clock runs from the start, so a download that never receives a byte is reported as
  // stalled too.
  entry.last_bytes = now;
  entries_.push_back(std::move(entry));
  return entries_.back().id;
}

void DownloadList::progress(DownloadId id, std::uint64_t received,
                            std::optional<std::uint64_t> total, DownloadClock::time_point now) {
  Entry* entry = find_running(id);
  if (entry == nullptr)
    return;
  // Only growth counts as a sign of life; a repeated report of the same amount does not put off
  // the stall.
  if (received > entry->received)
    entry->last_bytes = now;
  entry->received = received;
  // A report without a total keeps the one already known.
  if (total)
    entry->total = total;
}

void DownloadList::saved(DownloadId id, std::string path, DownloadClock::time_point now) {
  Entry* entry = find_running(id);
  if (entry == nullptr)
    return;
  entry->path = std::move(path);
  end(*entry, DownloadPhase::Saved, now);
}

void DownloadList::failed(DownloadId id, DownloadProblem problem, DownloadClock::time_point now) {
  Entry* entry = find_running(id);
  if (entry == nullptr)
    return;
  entry->problem = problem;
  end(*entry, DownloadPhase::Failed, now);
}

void DownloadList::cancelled(DownloadId id, DownloadClock::time_point now) {
  Entry* entry = find_running(id);
  if (entry == nullptr)
    return;
  end(*entry, DownloadPhase::Cancelled, now);
}

void DownloadList::dismiss(DownloadId id) {
  // A running entry is kept, since removing it would lose track of a download still under way; it
  // has to end first.
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id && has_ended(e.phase); });
}

void DownloadList::dismiss_ended() {
  std::erase_if(entries_, [](const Entry& e) { return has_ended(e.phase); });
}

DownloadRow DownloadList::row(const Entry& entry, DownloadClock::time_point now) {
  DownloadRow row;
  row.id = entry.id;
  row.phase = entry.phase;
  row.title = entry.name;
  row.actions = actions_for(entry.phase);
  switch (entry.phase) {
    case DownloadPhase::Running: {
      std::string amount = format_download_size(entry.received);
      if (entry.total) {
        amount += kDownloadOfText;
        amount += format_download_size(*entry.total);
      }
      // A stall changes only the text: the phase stays Running, and the next bytes that arrive
      // clear it.
      row.stalled = now >= entry.last_bytes + kDownloadStallAfter;
      if (row.stalled) {
        row.detail = kDownloadStalledText;
        row.detail += kDownloadSeparator;
      }
      row.detail += amount;
      row.fraction = fraction_of(entry.received, entry.total);
      break;
    }
    case DownloadPhase::Saved:
      // The name on disk can differ from the one at the start, for instance by an added number, so
      // the title follows the path.
      row.title = last_component(entry.path, entry.name);
      row.detail = kDownloadSavedPrefix;
      row.detail += row.title;
      row.detail += kDownloadSavedSuffix;
      break;
    case DownloadPhase::Failed:
      row.detail = problem_text(entry.problem.value_or(DownloadProblem::NotSaved));
      break;
    case DownloadPhase::Cancelled:
      row.detail = kDownloadCancelledText;
      break;
  }
  return row;
}

DownloadPanel DownloadList::panel(DownloadClock::time_point now) const {
  DownloadPanel panel;
  if (lingered_out(now))
    return panel;
  for (const Entry& entry : entries_) {
    // A running download stays hidden for its first moments; one that ends within them shows its
    // result at once.
    if (!has_ended(entry.phase) && now < entry.started + kDownloadShowAfter)
      continue;
    panel.rows.push_back(row(entry, now));
  }
  panel.visible = !panel.rows.empty();
  return panel;
}

LauncherProgress DownloadList::launcher(DownloadClock::time_point /*now*/) const {
  LauncherProgress launcher;
  std::uint64_t received = 0;
  std::uint64_t total = 0;
  for (const Entry& entry : entries_) {
    if (has_ended(entry.phase))
      continue;
    // Set before the total is looked at, and without the panel's delay, so a download of unknown
    // size shows in the launcher as well.
    launcher.visible = true;
    if (!entry.total)
      continue;
    // Entries without a total add nothing to either sum, or their bytes would inflate the share.
    // 30 of 100 and 10 of 300 give 40 of 400, so 0.1.
    received += entry.received;
    total += *entry.total;
  }
  launcher.progress = fraction_of(received, total).value_or(0.0);
  return launcher;
}

std::optional<DownloadClock::time_point> DownloadList::next_change(
    DownloadClock::time_point now) const {
  std::optional<DownloadClock::time_point> next;
  const auto consider = [&](DownloadClock::time_point at) {
    // Moments up to now have already taken effect. The comparisons in panel(), row() and
    // lingered_out() switch exactly at these times, so a call made at the returned moment sees the
    // change.
    if (at > now && (!next || at < *next))
      next = at;
  };
  for (const Entry& entry : entries_) {
    if (has_ended(entry.phase))
      continue;
    consider(entry.started + kDownloadShowAfter);
    consider(entry.last_bytes + kDownloadStallAfter);
  }
  if (const auto deadline = linger_deadline())
    consider(*deadline);
  return next;
}

std::size_t DownloadList::running() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const Entry& e) { return !has_ended(e.phase); }));
}

std::vector<DownloadId> DownloadList::running_ids() const {
  std::vector<DownloadId> ids;
  for (const Entry& entry : entries_) {
    if (!has_ended(entry.phase))
      ids.push_back(entry.id);
  }
  return ids;
}

std::optional<std::string> DownloadList::saved_path(DownloadId id) const {
  const Entry* entry = find(id);
  // The path still answers after the panel has let the row go, as long as the entry is stored.
  if (entry == nullptr || entry->phase != DownloadPhase::Saved)
    return std::nullopt;
  return entry->path;
}

std::optional<CloseQuestion> DownloadList::close_question() const {
  const auto ids = running_ids();
  if (ids.empty())
    return std::nullopt;
  CloseQuestion question;
  if (ids.size() == 1) {
    question.heading = kCloseWhileDownloadingHeading;
    // find() cannot give null here, as the id was just read from the entries.
    question.body = quoted(find(ids.front())->name);
    question.body += kCloseWhileDownloadingOne;
  } else {
    question.heading = kCloseWhileDownloadingHeadingMany;
    question.body = std::to_string(ids.size());
    question.body += kCloseWhileDownloadingMany;
  }
  question.keep_label = kCloseKeepLabel;
  question.stop_label = kCloseStopLabel;
  return question;
}

// Decimal units in steps of 1000: one decimal below 100 of a unit, whole numbers from there. 1550
// bytes give 1.6 of the first unit and 99950 give 100.
std::string format_download_size(std::uint64_t bytes) {
  const auto& kUnits = kDownloadSizeUnits;
  if (bytes == 1)
    return std::string(kDownloadOneByteText);
  std::string text;
  if (bytes < 1000) {
    text = std::to_string(bytes);
    text += kDownloadBytesSuffix;
    return text;
  }
  std::uint64_t unit = 1000;
  for (std::size_t i = 0; i < kUnits.size(); ++i, unit *= 1000) {
    const std::uint64_t tenths = divide_rounded(bytes, unit / 10);
    // Rounded from the bytes, not from the tenths: 199.45 MB is "199 MB".
    const std::uint64_t whole = divide_rounded(bytes, unit);
    // Tested after rounding, so 100.0 is never printed. When the whole number rounds to 1000 the
    // next unit takes over: 999500 bytes become 1.0 of the second. The last unit accepts any size,
    // which ends the loop.
    if (tenths < 1000) {
      text = std::to_string(tenths / 10);
      text += '.';
      text += std::to_string(tenths % 10);
    } else if (whole < 1000 || i + 1 == kUnits.size()) {
      text = std::to_string(whole);
    } else {
      continue;
    }
    text += ' ';
    text += kUnits[i];
    return text;
  }
  return text;
}

}  // namespace vornik
