/*
 * Checks how a downloaded file gets its name and how a name over the limit is shortened. Two
 * tables feed engine_download_file_name: one shows which source wins among the suggested name, the
 * Content-Disposition header and the address, the other what becomes of characters that must not
 * reach a file name. A further table and a test of ill-formed bytes call fit_download_file_name
 * directly and hold its result to kLongestDownloadName. Where nothing usable is left, both
 * functions answer "download".
 */
#include "downloads/download_name.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "util/utf8.hpp"

namespace vornik {
namespace {

// std::string(n, c) repeats a single byte, so characters of several bytes need this helper. The
// view may look into a temporary such as "\xFF" + kEuro, which lives until the call has returned.
// Zero times gives an empty string.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

const std::string kEuro = "\xE2\x82\xAC";  // three bytes
// The literal is split because a hex escape takes in every hex digit that follows, and the b of
// "bung" is one: unsplit, \x9Cb would be one value too large for a char.
const std::string kUbung =
    "\xC3\x9C"
    "bung.pdf";

// DownloadNaming is filled by position: the suggested name, the name the response gave, the
// optional header, the address. The first two are both strings, so swapping them would still
// compile but change what the rows mean.
struct NamingCase {
  const char* why;
  DownloadNaming naming;
  std::string file_name;
};

// The suggestion counts as the download attribute only when it differs from the response's name.
// In the first row invoice.pdf differs from server.pdf and wins; in the third both are server.pdf,
// so the header is read here. That is also how the filename* row turns the engine's misread bytes
// into the proper name. After the header comes the last segment of the address, then the fixed
// name.
TEST(EngineDownloadFileName, TakesTheFirstSourceThatHasAName) {
  const std::string page = "https://example.com/get.php?id=7";
  const std::vector<NamingCase> cases = {
      {"the download attribute differs from the response's reading",
       {"invoice.pdf", "server.pdf", "attachment; filename=server.pdf", page},
       "invoice.pdf"},
      {"the download attribute when the response gives no name",
       {"invoice.pdf", "", std::nullopt, page},
       "invoice.pdf"},
      {"no attribute: the Content-Disposition name",
       {"server.pdf", "server.pdf", "attachment; filename=\"server.pdf\"", page},
       "server.pdf"},
      {"no attribute: filename* read here, not as the engine read it",
       {"\xC3\x83\xC2\x9C"
        "bung.pdf",
        "\xC3\x83\xC2\x9C"
        "bung.pdf",
        "attachment; filename*=UTF-8''%C3%9Cbung.pdf", page},
       kUbung},
      {"no suggestion at all: the header",
       {"", "", "inline; filename=page.html", page},
       "page.html"},
      {"a header without a name: the address",
       {"", "", "attachment", "https://example.com/files/report%20final.pdf?x=1#top"},
       "report final.pdf"},
      {"no header: the last path segment, percent-decoded",
       {"", "", std::nullopt, "https://example.com/a/%C3%9Cbung.pdf"},
       kUbung},
      {"a segment that decodes to no UTF-8 stays encoded",
       {"", "", std::nullopt, "http://example.com/caf%E9.txt"},
       "caf%E9.txt"},
      {"a trailing slash: the segment before it",
       {"", "", std::nullopt, "https://example.com/files/"},
       "files"},
      {"the root path has no segment", {"", "", std::nullopt, "https://example.com/"}, "download"},
      {"an encoded slash in the segment",
       {"", "", std::nullopt, "https://example.com/a%2Fb.txt"},
       "a-b.txt"},
      {"an encoded dot-dot segment is resolved away",
       {"", "", std::nullopt, "https://example.com/%2e%2e"},
       "download"},
      {"blob: gives no name",
       {"", "", std::nullopt, "blob:https://example.com/550e8400-e29b-41d4-a716-446655440000"},
       "download"},
      {"data: gives no name", {"", "", std::nullopt, "data:text/plain,hello.txt"}, "download"},
      {"file: gives no name", {"", "", std::nullopt, "file:///home/me/a.txt"}, "download"},
      {"an address that does not parse", {"", "", std::nullopt, "not an address"}, "download"},
      {"nothing at all", {}, "download"},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.why);
    // EXPECT instead of ASSERT lets the remaining rows run after a mismatch, and the trace tells
    // which row it was.
    EXPECT_EQ(engine_download_file_name(c.naming), c.file_name);
  }
}

// The empty response name makes any non-empty name differ from it, so the name is taken as the
// attribute. The address ends in x, which no row expects: a name with nothing usable in it ends at
// "download" and does not fall through to the address.
DownloadNaming from_attribute(std::string name) {
  return {std::move(name), "", std::nullopt, "https://example.com/x"};
}

// With both names empty, the header is the first source that can answer.
DownloadNaming from_header(std::string header) {
  return {"", "", std::move(header), "https://example.com/x"};
}

// A separator, a control character or the right-to-left override each becomes one dash, so the
// three bytes of the override leave a single dash in invoice-fdp.exe. Dots go only when nothing
// but dots and blanks is there: ../../etc/passwd keeps them as ..-..-etc-passwd, one name with no
// path in it. The NUL row passes its length of 7, as a plain literal would end at the NUL.
TEST(EngineDownloadFileName, MakesDangerousNamesSafe) {
  const std::vector<NamingCase> cases = {
      {"slash", from_attribute("/"), "-"},
      {"backslash", from_attribute("\\"), "-"},
      {"dot", from_attribute("."), "download"},
      {"dot dot", from_attribute(".."), "download"},
      {"dots only", from_attribute("....."), "download"},
      {"dots with blanks around", from_attribute(" .. "), "download"},
      {"climbing path", from_attribute("../../etc/passwd"), "..-..-etc-passwd"},
      {"NUL", from_attribute(std::string("a\0b.txt", 7)), "a-b.txt"},
      {"control characters", from_attribute("a\nb\tc\x7F.txt"), "a-b-c-.txt"},
      {"right-to-left override",
       from_attribute("invoice\xE2\x80\xAE"
                      "fdp.exe"),
       "invoice-fdp.exe"},
      {"blanks only", from_attribute("   "), "download"},
      {"dot dot in the header", from_header("attachment; filename=\"..\""), "download"},
      {"climbing path through an encoded slash",
       from_header("attachment; filename*=UTF-8''..%2F..%2F.bashrc"), "..-..-.bashrc"},
      {"NUL through percent-encoding", from_header("attachment; filename*=UTF-8''a%00b"), "a-b"},
      {"NUL in the address", {"", "", std::nullopt, "https://example.com/%00.txt"}, "-.txt"},
      {"a long name is cut", from_attribute(std::string(300, 'a') + ".pdf"),
       std::string(236, 'a') + ".pdf"},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(engine_download_file_name(c.naming), c.file_name);
  }
}

struct FitCase {
  const char* why;
  std::string cleaned;
  std::string fitted;
};

// The rows put the limit at 240 bytes, extension included. With .pdf, 236 bytes are left for the
// stem: 78 three-byte letters take 234 and a 79th would need 237, so that result is 238 bytes
// long. An extension counts with its dot and is kept up to 32 bytes, leaving 208 for the stem; at
// 33 it is cut like the rest of the name.
TEST(FitDownloadFileName, KeepsShortNamesAndCutsLongOnes) {
  const std::vector<FitCase> cases = {
      {"a short name stays", "report.pdf", "report.pdf"},
      {"a name at the limit stays", std::string(236, 'a') + ".pdf", std::string(236, 'a') + ".pdf"},
      {"empty", "", "download"},
      {"dots only", "...", "download"},
      {"dots inside a name stay", "a..b", "a..b"},
      {"one byte over the limit", std::string(237, 'a') + ".pdf", std::string(236, 'a') + ".pdf"},
      {"300 bytes keep .pdf", std::string(296, 'a') + ".pdf", std::string(236, 'a') + ".pdf"},
      {"two-byte letters", repeated("\xC3\x9C", 150) + ".pdf", repeated("\xC3\x9C", 118) + ".pdf"},
      {"three-byte letters are not split", repeated(kEuro, 100) + ".pdf",
       repeated(kEuro, 78) + ".pdf"},
      {"four-byte letters are not split", repeated("\xF0\x9F\x93\x84", 80) + ".txt",
       repeated("\xF0\x9F\x93\x84", 59) + ".txt"},
      {"no extension", repeated(kEuro, 100), repeated(kEuro, 80)},
      {"a leading dot is no extension", std::string(".").append(300, 'p'),
       std::string(".").append(239, 'p')},
      {"an extension of 32 bytes is kept", std::string(300, 'a') + "." + std::string(31, 'x'),
       std::string(208, 'a') + "." + std::string(31, 'x')},
      {"an extension of 33 bytes is not", std::string(300, 'a') + "." + std::string(32, 'x'),
       std::string(240, 'a')},
      {"a very long extension is cut with the name", std::string("a.").append(300, 'b'),
       std::string("a.").append(238, 'b')},
      {"blanks left at the end of the cut stem are trimmed",
       std::string(230, 'a') + std::string(20, ' ') + "z.pdf", std::string(230, 'a') + ".pdf"},
      {"a cut that leaves only dots", std::string(241, '.') + "." + std::string(40, 'a'),
       "download"},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string fitted = fit_download_file_name(c.cleaned);
    EXPECT_EQ(fitted, c.fitted);
    // The limit counts bytes, as size() does, not characters.
    EXPECT_LE(fitted.size(), kLongestDownloadName);
    // Every input in the table is valid UTF-8, so an invalid result could only come from a cut
    // inside a character.
    EXPECT_TRUE(is_valid_utf8(fitted));
  }
}

TEST(FitDownloadFileName, CutsIllFormedBytesOnlyBetweenUnits) {
  // Each ill-formed byte is a unit of its own, so the cut may fall after any of them; what is
  // kept is never more than the limit, and a whole character is never split.
  const std::string name = repeated("\xFF" + kEuro, 100) + ".bin";
  // The input has 404 bytes: 100 groups of one stray byte and a three-byte character, then .bin.
  // The 236 bytes left for the stem hold 59 whole groups of four. Validity is not asked for here,
  // since the stray bytes stay in the name.
  const std::string fitted = fit_download_file_name(name);
  EXPECT_LE(fitted.size(), kLongestDownloadName);
  EXPECT_EQ(fitted, repeated("\xFF" + kEuro, 59) + ".bin");
}

}  // namespace
}  // namespace vornik
