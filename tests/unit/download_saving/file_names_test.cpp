/*
 * Runs suggested names through download_file_name, then hands the result, not the expected name,
 * to split_file_name, so both steps are checked as a chain. Characters are replaced first, blanks
 * are trimmed from the ends next, and a name with nothing left becomes "download". A second test
 * calls sanitize_file_name alone to show that it does the replacing but not the other two steps.
 */
#include "commands/file_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/download_saving.hpp"

namespace vornik {
namespace {

// In each row stem and extension joined give file_name again, so splitting loses no character.
struct NameCase {
  const char* why;
  std::string suggested;
  std::string file_name;
  std::string stem;
  // Includes the dot. Empty means no split was made, while "." means the name ended in a dot, as
  // in "notes.".
  std::string extension;
};

TEST(DownloadFileName, CleansTrimsAndSplits) {
  // A replaced character becomes one '-' however many bytes it takes: the three bytes of U+202E
  // give a single dash. Some literals are broken in two because a hex escape would swallow a
  // following letter or digit that is also a hex digit, and the NUL row passes its length of 5
  // because a plain literal would end at the NUL. A dot at index 0 does not split, so "." has no
  // extension, but ".." splits at index 1 into "." and ".".
  const std::vector<NameCase> cases = {
      {"plain", "report.pdf", "report.pdf", "report", ".pdf"},
      {"separators and wildcards", "a/b:c*?.txt", "a-b-c--.txt", "a-b-c--", ".txt"},
      {"backslash", "dir\\file.txt", "dir-file.txt", "dir-file", ".txt"},
      {"quotation mark, angle brackets, bar", "a\"b<c>d|e", "a-b-c-d-e", "a-b-c-d-e", ""},
      {"all nine at once", "/\\:*?\"<>|", "---------", "---------", ""},
      {"controls are replaced before trimming", "\tname.txt\n", "-name.txt-", "-name", ".txt-"},
      {"NUL and DEL",
       std::string("a\0b\x7F"
                   "c",
                   5),
       "a-b-c", "a-b-c", ""},
      {"C1 controls, U+0085 too", "x\xC2\x80y\xC2\x85z\xC2\x9F", "x-y-z-", "x-y-z-", ""},
      {"U+00A0 is no control", "x\xC2\xA0y", "x\xC2\xA0y", "x\xC2\xA0y", ""},
      {"blanks trimmed", " plan.txt ", "plan.txt", "plan", ".txt"},
      {"no-break spaces trimmed", "\xC2\xA0plan.txt\xC2\xA0", "plan.txt", "plan", ".txt"},
      {"wide spaces trimmed",
       "\xE3\x80\x80\xE2\x80\xAF\xE2\x80\x8A\xE1\x9A\x80x\xE2\x80\xA8\xE2\x80\xA9\xE2\x81\x9F", "x",
       "x", ""},
      {"inner blanks stay", "my  file .txt", "my  file .txt", "my  file ", ".txt"},
      {"right-to-left override",
       "invoice\xE2\x80\xAE"
       "fdp.exe",
       "invoice-fdp.exe", "invoice-fdp", ".exe"},
      {"arabic letter mark",
       "a\xD8\x9C"
       "b",
       "a-b", "a-b", ""},
      {"left-to-right and right-to-left marks", "\xE2\x80\x8Ex\xE2\x80\x8F", "-x-", "-x-", ""},
      {"embeddings, pop and overrides",
       "\xE2\x80\xAA"
       "1\xE2\x80\xAB"
       "2\xE2\x80\xAC"
       "3\xE2\x80\xAD"
       "4",
       "-1-2-3-4", "-1-2-3-4", ""},
      {"isolates",
       "\xE2\x81\xA6"
       "a\xE2\x81\xA7"
       "b\xE2\x81\xA8"
       "c\xE2\x81\xA9",
       "-a-b-c-", "-a-b-c-", ""},
      {"neighbours of the bidi controls stay",
       "x\xE2\x80\x8D\xE2\x81\xA5\xE2\x81\xAA\xD8\x9B\xD8\x9D",
       "x\xE2\x80\x8D\xE2\x81\xA5\xE2\x81\xAA\xD8\x9B\xD8\x9D",
       "x\xE2\x80\x8D\xE2\x81\xA5\xE2\x81\xAA\xD8\x9B\xD8\x9D", ""},
      {"zero-width space is not trimmed", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx", ""},
      {"letters of other scripts stay",
       "\xC3\x9C"
       "bung 1.pdf",
       "\xC3\x9C"
       "bung 1.pdf",
       "\xC3\x9C"
       "bung 1",
       ".pdf"},
      {"tilde and other marks stay", "~a#b%c&.txt", "~a#b%c&.txt", "~a#b%c&", ".txt"},
      {"leading dot alone is no extension", ".profile", ".profile", ".profile", ""},
      {"trailing dot is an empty extension", "notes.", "notes.", "notes", "."},
      {"split at the last dot", "archive.tar.gz", "archive.tar.gz", "archive.tar", ".gz"},
      {"dot", ".", ".", ".", ""},
      {"dot dot", "..", "..", ".", "."},
      {"empty", "", "download", "download", ""},
      {"blanks only", "   ", "download", "download", ""},
      {"no-break spaces only", "\xC2\xA0\xE3\x80\x80", "download", "download", ""},
      {"a tab is not blank: it becomes '-'", "\t", "-", "-", ""},
      {"long names are kept whole", std::string(300, 'n') + ".txt", std::string(300, 'n') + ".txt",
       std::string(300, 'n'), ".txt"},
      {"ill-formed bytes stay", "a\xFF\xC2.b", "a\xFF\xC2.b", "a\xFF\xC2", ".b"},
  };
  for (const NameCase& c : cases) {
    // The rows share one test body, so this text tells which row failed; the expectations do not
    // stop the loop, and later rows still run.
    SCOPED_TRACE(c.why);
    const std::string file_name = download_file_name(c.suggested);
    EXPECT_EQ(file_name, c.file_name);
    const StemAndExtension parts = split_file_name(file_name);
    EXPECT_EQ(parts.stem, c.stem);
    EXPECT_EQ(parts.extension, c.extension);
  }
}

// The blanks around " a:b " survive and an empty name stays empty, so a caller that needs a usable
// name must go through download_file_name.
TEST(DownloadFileName, SanitizeAloneNeitherTrimsNorFillsIn) {
  EXPECT_EQ(sanitize_file_name(" a:b "), " a-b ");
  EXPECT_EQ(sanitize_file_name(""), "");
}

}  // namespace
}  // namespace vornik
