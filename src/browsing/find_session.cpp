#include "browsing/find_session.hpp"

#include "browsing/browsing_texts.hpp"

namespace vornik {
namespace {

bool movable(const FindMatches& matches) {
  return matches.kind == FindMatches::Kind::Counted || matches.kind == FindMatches::Kind::TooMany;
}

int counted(unsigned long long count) {
  return count > static_cast<unsigned long long>(kMostCountedMatches) ? kMostCountedMatches + 1
                                                                      : static_cast<int>(count);
}

}  // namespace

FindBarView FindSession::view() const {
  return {find_status_text(matches_), movable(matches_)};
}

FindAnswer FindSession::showing() {
  FindAnswer answer;
  answer.bar = view();
  return answer;
}

FindAnswer FindSession::open(std::string_view text) {
  bool was_open = open_;
  open_ = true;
  // Opened again over a search that stands, it only takes the keys back.
  FindAnswer answer = !was_open && !text.empty() ? search(text) : FindAnswer{};
  answer.change = FindAnswer::BarChange::Open;
  return answer;
}

FindAnswer FindSession::close() {
  FindAnswer answer;
  answer.change = FindAnswer::BarChange::Close;
  return answer;
}

FindAnswer FindSession::shown(bool shown) {
  if (shown) {
    open_ = true;
    return {};
  }
  open_ = false;
  matches_ = FindMatches{};
  searched_.clear();
  awaiting_first_ = false;
  FindAnswer answer = showing();
  answer.engine.kind = FindEngineCall::Kind::Finish;
  answer.page_takes_keys = true;
  return answer;
}

FindAnswer FindSession::search(std::string_view text) {
  searched_ = text;
  if (text.empty()) {
    matches_ = FindMatches{};
    awaiting_first_ = false;
    FindAnswer answer = showing();
    answer.engine.kind = FindEngineCall::Kind::Finish;
    return answer;
  }
  awaiting_first_ = true;
  FindAnswer answer;
  answer.engine = {FindEngineCall::Kind::Search, std::string(text), FindOptions{}};
  return answer;
}

FindAnswer FindSession::text_changed(std::string_view text) {
  return search(text);
}

FindAnswer FindSession::move(bool forwards, std::string_view text) {
  if (!open_) {
    return {};
  }
  // Enter before the typing pause ended searches for what is there now.
  if (searched_ != text) {
    return search(text);
  }
  if (!movable(matches_)) {
    return {};
  }
  matches_ = forwards ? next_of(matches_) : previous_of(matches_);
  FindAnswer answer = showing();
  answer.engine.kind = forwards ? FindEngineCall::Kind::Next : FindEngineCall::Kind::Previous;
  return answer;
}

FindAnswer FindSession::key_pressed(FindKey key, bool shift, std::string_view text) {
  if (key != FindKey::Enter) {
    FindAnswer answer;
    answer.taken = false;
    return answer;
  }
  // Shift turns Enter back, as it does in every list that Enter steps through.
  return move(!shift, text);
}

FindAnswer FindSession::next(std::string_view text) {
  return move(true, text);
}

FindAnswer FindSession::previous(std::string_view text) {
  return move(false, text);
}

FindAnswer FindSession::found(unsigned long long count) {
  // Only a new search counts: after a move to the next or previous match the engine reports
  // one match, the one it moved to.
  if (!awaiting_first_) {
    return {};
  }
  awaiting_first_ = false;
  matches_ = first_of(counted(count));
  return showing();
}

FindAnswer FindSession::not_found() {
  awaiting_first_ = false;
  matches_ = first_of(0);
  return showing();
}

}  // namespace vornik
