/*
 * Checks the store that stands between a KeptState and its file, using an in-memory file that
 * counts reads and writes and can be told to fail. The store answers state() from memory and
 * passes a state given to keep() on to the file only when the file does not hold it already.
 */
#include "browsing/kept_store.hpp"

#include <gtest/gtest.h>

#include "fake_kept_file.hpp"
#include "kept_states.hpp"

namespace vornik {
namespace {

// No bytes stands for a missing file and an empty string for a file with nothing in it; both must
// give the defaults.
struct OpenCase {
  const char* name;
  std::optional<std::string> bytes;
  KeptState expected;
};

TEST(KeptStore, AMissingOrCorruptFileGivesTheDefaults) {
  const OpenCase cases[] = {
      {"Missing", std::nullopt, KeptState{}},
      {"Empty", "", KeptState{}},
      {"CutShort", R"({"window": {"width": 1000, "hei)", KeptState{}},
      {"NotJson", "\x89PNG\r\n", KeptState{}},
      {"Readable", R"({"window": {"width": 1000, "height": 700}})", kept(KeptSize{1000, 700})},
  };
  for (const OpenCase& row : cases) {
    SCOPED_TRACE(row.name);
    FakeKeptFile file(row.bytes);
    KeptStore store(file);
    EXPECT_EQ(store.state(), row.expected);
  }
}

TEST(KeptStore, TheFileIsReadOnceAndWrittenOnlyWhenWhatItHoldsChanges) {
  // The file starts at 1000 by 700, so keeping that size writes nothing. Going to 1200 writes
  // once, and repeating 1200 adds no second write.
  FakeKeptFile file(write_kept_state(kept(KeptSize{1000, 700})));
  KeptStore store(file);
  store.keep(kept(KeptSize{1000, 700}));
  EXPECT_EQ(file.writes, 0);
  store.keep(kept(KeptSize{1200, 700}));
  store.keep(kept(KeptSize{1200, 700}));
  EXPECT_EQ(file.writes, 1);
  EXPECT_EQ(file.reads, 1);
  EXPECT_EQ(read_kept_state(*file.bytes), kept(KeptSize{1200, 700}));
}

TEST(KeptStore, AFailedWriteKeepsTheStateInMemoryAndTriesAgain) {
  FakeKeptFile file;
  file.fails = true;
  KeptStore store(file);
  store.keep(kept(KeptSize{900, 600}));
  EXPECT_EQ(store.state(), kept(KeptSize{900, 600}));
  EXPECT_FALSE(file.bytes);
  file.fails = false;
  // This state already equals the one in memory. It is written all the same, so the store must
  // compare with what reached the file; comparing with memory would skip the retry.
  store.keep(kept(KeptSize{900, 600}));
  ASSERT_TRUE(file.bytes);
  EXPECT_EQ(read_kept_state(*file.bytes), kept(KeptSize{900, 600}));
}

TEST(KeptStore, KeepsTheFormatOfEarlierRuns) {
  // A file as earlier runs wrote it.
  FakeKeptFile file(
      "{\n  \"window\": {\n    \"fullscreen\": false,\n    \"height\": 700,\n"
      "    \"maximized\": true,\n    \"width\": 1000\n  },\n  \"zoom\": 125\n}\n");
  // Copied before the store sees the file, so that a rewrite would show as a difference.
  const std::string earlier = *file.bytes;
  KeptStore store(file);
  KeptState expected = kept(KeptSize{1000, 700});
  expected.maximized = true;
  expected.zoom = 125;
  EXPECT_EQ(store.state(), expected);
  store.keep(expected);
  EXPECT_EQ(file.writes, 0);
  EXPECT_EQ(*file.bytes, earlier);
}

}  // namespace
}  // namespace vornik
