// The bridge's road for long calls in the real program window: long texts and byte payloads
// arrive whole, every call is answered once, and the IPC scheme serves no page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "page_fixture.hpp"
#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using ::testing::ElementsAre;
using testing::evaluate_json;
using ::testing::IsEmpty;
using testing::ProgramWindow;
using testing::run_for;
using testing::settle;

// The JSON that settle yields for a rejected call. The text is inserted without escaping, so it
// must hold no quotes or backslashes.
std::string refused(const std::string& text) {
  return "{\"ok\":false,\"value\":\"" + text + "\"}";
}

std::string page() {
  // The base64 alphabet has no comma, so what follows the data URL's comma is the whole encoded
  // payload.
  return std::string("<p>service</p><script>") + testing::kMakeBytesScript +
         "function base64(bytes) { return dataUrl(bytes).split(',')[1]; }</script>";
}

class LongCalls : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program.load_html(page(), program.primary_url())); }
  ProgramWindow program;
};

// The data is pasted into the call as script, so the long text is built inside the page and not
// sent there by the test. The name becomes part of the gtest name, so it must be unique and made
// of letters, digits or underscores.
struct TextCase {
  std::string name;
  std::string data;  // a script expression
  std::string answer;
};

class LongTexts : public LongCalls, public ::testing::WithParamInterface<TextCase> {};

// The decoder names the first byte outside its alphabet and where it stands, so a long text
// with one such character shows whether every byte before it arrived in its place.
TEST_P(LongTexts, ArriveByteForByte) {
  auto reply = evaluate_json(program.view(),
                             settle("__SHELL_INTERNALS__.invoke('save_download', {name: 'x', "
                                    "data: " +
                                    GetParam().data + "})"));
  EXPECT_EQ(reply, GetParam().answer);
  // The refusal must also leave no file behind, not even a partial one.
  EXPECT_THAT(testing::download_names(program), IsEmpty());
}

// 4194304, in parentheses because it is pasted into larger script expressions such as "2 * ".
constexpr const char* kPiece = "(4 * 1024 * 1024)";

// Offsets count UTF-8 bytes. In the first row 4194303 letters fill offsets 0 to 4194302, so the
// emoji's first byte, 240, stands at 4194303. In the second, 2 * 4194304 + 7 = 8388615 is where
// the accented letter's 195 stands. A lone surrogate becomes U+FFFD, whose first byte is 239. The
// zero byte must be reported like any other and not end the text. The last row has only valid
// symbols, but 9437186 leaves 2 when divided by 4, so the decoder objects only at the end.
INSTANTIATE_TEST_SUITE_P(
    Bridge, LongTexts,
    ::testing::Values(
        // Four bytes, two units, across the end of the first piece.
        TextCase{"PairAcrossPieces",
                 std::string("'A'.repeat(") + kPiece + " - 1) + '\\u{1F600}' + 'B'.repeat(9)",
                 refused("Invalid symbol 240, offset 4194303.")},
        TextCase{"TwoBytesAfterPieces",
                 std::string("'A'.repeat(2 * ") + kPiece + " + 7) + '\\u00e9' + 'A'.repeat(5)",
                 refused("Invalid symbol 195, offset 8388615.")},
        TextCase{"ThreeBytesFarOn", "'\\u20ac'.repeat(300000) + 'A'",
                 refused("Invalid symbol 226, offset 0.")},
        TextCase{"LoneSurrogateBecomesReplacement", "'A'.repeat(300000) + '\\ud800' + 'AAA'",
                 refused("Invalid symbol 239, offset 300000.")},
        TextCase{"NulInside", "'A'.repeat(400000) + '\\u0000' + 'AAA'",
                 refused("Invalid symbol 0, offset 400000.")},
        TextCase{"BadPaddingAtTheVeryEnd", "'A'.repeat(9 * 1024 * 1024 + 2)",
                 refused("Invalid padding")}),
    [](const auto& row) { return row.param.name; });

TEST_F(LongCalls, LongFileIsSavedWhole) {
  // 9437185 bytes, one more than a multiple of 3, so the base64 ends in padding. It is 3145729
  // groups of 4, or 12582916 characters: three times kPiece and 4 more.
  constexpr std::size_t kSize = 9 * 1024 * 1024 + 1;
  auto reply = evaluate_json(
      program.view(), settle("__SHELL_INTERNALS__.invoke('save_download', {name: 'nine.bin', "
                             "data: base64(makeBytes('mixed', " +
                             std::to_string(kSize) + "))})"));
  EXPECT_EQ(reply, "{\"ok\":true,\"value\":\"" + program.downloads() + "/nine.bin\"}");
  auto content = testing::file_content(program.downloads() + "/nine.bin");
  ASSERT_TRUE(content);
  // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of bytes.
  EXPECT_TRUE(*content == testing::pattern_bytes(testing::Pattern::Mixed, kSize));
}

TEST_F(LongCalls, TwoLongStringsInOneCallEachReachTheirKey) {
  // Both decode and name are read: the data is good, the name too long for the file system.
  auto reply =
      evaluate_json(program.view(), settle("__SHELL_INTERNALS__.invoke('save_download', {name: "
                                           "'n'.repeat(300000), data: base64(makeBytes('every', "
                                           "300000))})"));
  // Error 36 is ENAMETOOLONG on Linux, so the long name got as far as the file system.
  EXPECT_EQ(reply, refused("File name too long (os error 36)"));
  // A long string where no key expects it is still a string.
  reply = evaluate_json(program.view(), settle("__SHELL_INTERNALS__.invoke('save_download', {name: "
                                               "['x'.repeat(300000)], data: ''})"));
  // The refusal speaks of a sequence, so the array around the long string was kept and the string
  // was not put in its place.
  EXPECT_EQ(reply, refused("invalid args `name` for command `save_download`: invalid type: "
                           "sequence, expected a string"));
}

// Four saves and four open_external calls run together. Each has its own length, so a text
// delivered to the wrong call would show in the size of a file.
TEST_F(LongCalls, ManyAtOnceEachLandAndSettleOnce) {
  auto reply = evaluate_json(program.view(), R"(
      let settled = 0;
      const calls = [];
      for (let i = 0; i < 4; i++) {
        calls.push(__SHELL_INTERNALS__.invoke('save_download',
            {name: 'f' + i + '.bin', data: base64(makeBytes('mixed', 1500000 + i))})
          .then(() => settled++, () => settled++));
        calls.push(__SHELL_INTERNALS__.invoke('open_external', {url: 'x'.repeat(300000 + i)})
          .then(() => settled++, () => settled++));
      }
      await Promise.all(calls);
      await new Promise(r => setTimeout(r, 300));
      return settled;)");
  // Both outcomes add to the count, so 8 says only that no call was left hanging. Whether the
  // saves succeeded is shown by the files below.
  EXPECT_EQ(reply, "8");
  EXPECT_THAT(testing::download_names(program),
              ElementsAre("f0.bin", "f1.bin", "f2.bin", "f3.bin"));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto content = testing::file_content(program.downloads() + "/f" + std::to_string(i) + ".bin");
    EXPECT_TRUE(content.has_value());
    // Tests the optional before reading it: the check above does not stop the loop, so a missing
    // file is reported and the others are still compared.
    EXPECT_TRUE(content &&
                *content == testing::pattern_bytes(testing::Pattern::Mixed, 1500000 + i));
  }
}

TEST_F(LongCalls, LongBytePayloadsArriveAsBytes) {
  // The command wants a key named url, which raw bytes cannot supply. The refusal names the
  // payload's kind, so it proves the bytes arrived as bytes without anything being opened.
  const std::string bytes_refusal = refused(
      "invalid args `url` for command `open_external`: command open_external expected a "
      "value for key url but the IPC call used a bytes payload");
  // The cases cover a typed array, a view that starts 3 bytes into a larger buffer and is 299997
  // bytes long, a DataView and a bare ArrayBuffer.
  for (std::string payload :
       {"new Uint8Array(5 * 1024 * 1024)", "new Uint8Array(9 * 1024 * 1024).subarray(3, 300000)",
        "new DataView(new ArrayBuffer(1 << 20))", "new ArrayBuffer(1 << 20)"}) {
    EXPECT_EQ(evaluate_json(program.view(),
                            settle("__SHELL_INTERNALS__.invoke('open_external', " + payload + ")")),
              bytes_refusal)
        << payload;
  }
}

TEST_F(LongCalls, StrayPiecesFromThePageDoNotTakeACallsPlace) {
  // The junk goes out before both calls, a long one and then a short one, and each call is awaited
  // before the next starts. Only the last part of the path is returned, so the answer does not
  // depend on the download directory.
  auto reply = evaluate_json(program.view(), R"(
      for (let i = 0; i < 3; i++) {
        document.dispatchEvent(new CustomEvent('vornik-bridge-part', {detail: 'junk' + i}));
      }
      const results = [];
      for (const args of [{name: 'p.bin', data: base64(makeBytes('every', 400000))},
                          {name: 'q.bin', data: 'QQ=='}]) {
        results.push(await __SHELL_INTERNALS__.invoke('save_download', args).then(
            path => path.split('/').pop(), error => 'refused: ' + error));
      }
      return results;)");
  EXPECT_EQ(reply, "[\"p.bin\",\"q.bin\"]");
  auto content = testing::file_content(program.downloads() + "/p.bin");
  ASSERT_TRUE(content);
  // The right name alone would not show that junk was kept out of the data, so the content is
  // compared as well.
  EXPECT_TRUE(*content == testing::pattern_bytes(testing::Pattern::EveryByte, 400000));
}

// Builds its own window instead of using LongCalls, whose SetUp would load a page on the primary
// address. The host is the same and only the port differs, which makes it another origin.
TEST(LongCallsRefused, AreJudgedByTheCallingDocument) {
  ProgramWindow program;
  std::string host = program.context().config.primary_service_host();
  ASSERT_TRUE(program.load_html("<p>another port</p>", "https://" + host + ":8443/"));
  auto reply = evaluate_json(program.view(),
                             settle("__SHELL_INTERNALS__.invoke('save_download', {name: 'a', "
                                    "data: 'A'.repeat(1 << 20)})"));
  // 1 << 20 letters are a multiple of 4 and so valid base64; the refusal is about the caller, not
  // the data.
  EXPECT_EQ(reply, refused("Command save_download not allowed by ACL"));
  EXPECT_THAT(testing::download_names(program), IsEmpty());
}

TEST_F(LongCalls, TheIpcSchemeServesNoPage) {
  // Requests that are not a relay's: no secret, a wrong one, a plain GET.
  auto fetches = evaluate_json(program.view(), R"(
      const url = 'vornik-ipc://bridge/call';
      const call = '{"transfer":"' + '0'.repeat(32) + '","seq":0,"last":true}\n' +
          JSON.stringify({cmd: 'open_external', href: location.href,
                          args: '{"url":"https://forged.test/"}', parts: [], bytes: false}) + '\n';
      const forged = {'Vornik-Bridge-Secret': '0'.repeat(64)};
      const tries = [
        fetch(url),
        fetch(url, {method: 'POST', body: call}),
        fetch(url, {method: 'POST', body: call, headers: forged}),
        // Bodies the engine cannot hand over safely are never read.
        fetch(url, {method: 'POST', body: new Blob([call])}),
        fetch(url, {method: 'POST', body: new Blob([call]), headers: forged}),
        fetch(url, {method: 'POST', body: (() => { const f = new FormData();
                                                    f.append('f', new Blob([call]), 'f');
                                                    return f; })()}),
      ];
      const results = [];
      for (const attempt of tries) {
        results.push(await attempt.then(r => 'answered ' + r.status, () => 'failed'));
      }
      return results;)");
  // "failed" stands for a rejected fetch. An HTTP error status would read "answered" and the
  // number, so the page gets no response at all.
  EXPECT_EQ(fetches, "[\"failed\",\"failed\",\"failed\",\"failed\",\"failed\",\"failed\"]");
  // The program is still there, and long calls still work.
  EXPECT_EQ(
      evaluate_json(program.view(), settle("__SHELL_INTERNALS__.invoke('open_external', {url: "
                                           "'x'.repeat(300000)})")),
      "{\"ok\":true,\"value\":null}");
  // A document of the scheme is never shown, in the window or in a frame.
  evaluate_json(program.view(),
                "document.body.innerHTML = '<iframe src=\"vornik-ipc://bridge/call\"></iframe>';"
                "return 0;");
  run_for(std::chrono::milliseconds(300));
  evaluate_json(program.view(), "location.href = 'vornik-ipc://bridge/call'; return 0;");
  run_for(std::chrono::milliseconds(800));
  // The fixture's page is still the one in the window after the attempt to navigate to the scheme.
  EXPECT_STREQ(webkit_web_view_get_uri(program.view()), program.primary_url().c_str());
  // If a document of another origin stood in the frame, the read would throw and give "opaque";
  // about:blank shows that the frame was never filled.
  EXPECT_EQ(evaluate_json(program.view(),
                          "try { return frames[0].location.href; } catch (e) { return 'opaque'; }"),
            "\"about:blank\"");
  run_for(std::chrono::milliseconds(300));
  // Covers the forged address in the request bodies above, which would be listed here had one of
  // them been carried out, and both attempts to show the scheme as a page.
  EXPECT_THAT(program.handed_out(), IsEmpty());
}

}  // namespace
}  // namespace vornik
