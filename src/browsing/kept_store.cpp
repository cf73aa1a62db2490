/*
 * Compares serialized text, not states, to decide whether the file is rewritten.
 */
#include "browsing/kept_store.hpp"

#include <utility>

namespace vornik {

void KeptStore::load() {
  loaded_ = true;
  if (auto text = file_.read()) {
    written_ = std::move(*text);
    state_ = read_kept_state(written_);
  }
}

const KeptState& KeptStore::state() {
  if (!loaded_) {
    load();
  }
  return state_;
}

void KeptStore::keep(const KeptState& state) {
  // Loading later, from state(), would overwrite the state kept here.
  if (!loaded_) {
    load();
  }
  state_ = state;
  std::string text = write_kept_state(state);
  if (text == written_) {
    return;
  }
  // On failure written_ stays old, so keeping the same state again retries.
  if (file_.write(text)) {
    written_ = std::move(text);
  }
}

}  // namespace vornik
