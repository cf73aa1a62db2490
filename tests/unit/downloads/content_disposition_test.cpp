/*
 * Feeds raw Content-Disposition header values to parse_content_disposition and compares both parts
 * of the result: whether the type is attachment, and the file name if there is one. One table
 * holds the headers with their expected results and one loop runs them, so the order of rows does
 * not matter. The rows fix which parameter supplies the name: a usable filename* beats filename
 * wherever it stands, and an unusable one gives way to filename. Names are expected in UTF-8
 * whatever the header's own encoding. Broken, empty or blank headers must still give a result.
 */
#include "downloads/content_disposition.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vornik {
namespace {

// One header with the result it must give. Rows carry raw bytes such as \xE9, so the header need
// not be valid UTF-8.
struct DispositionCase {
  const char* why;
  std::string header;
  // False covers an unknown or missing type as well as inline: an empty header and "attachments"
  // both expect it.
  bool attachment;
  // std::nullopt means that no usable name was found. An empty filename parameter counts as that
  // too and is not expected as an empty string.
  std::optional<std::string> file_name;
};

TEST(ContentDisposition, ReadsTypeAndFileName) {
  // Some expected names are split into two literals because a hex escape takes in every hex digit
  // after it: in "\xC3\x9Cbung" the b would join the 9C, and the split ends the escape there. In a
  // UTF-8 filename*, %C3%9C stands for those two bytes, while the ISO-8859-1 byte %A3 must grow
  // into the pair C2 A3.
  const std::vector<DispositionCase> cases = {
      {"attachment with a quoted filename", "attachment; filename=\"report.pdf\"", true,
       "report.pdf"},
      {"inline", "inline; filename=\"page.html\"", false, "page.html"},
      {"inline alone", "inline", false, std::nullopt},
      {"type in other case", "ATTachment; filename=a.txt", true, "a.txt"},
      {"white space around the type", "  attachment\t ;filename=a.txt", true, "a.txt"},
      {"a type that only starts like attachment", "attachments; filename=a.txt", false, "a.txt"},
      {"filename* in UTF-8 wins over filename",
       "attachment; filename=\"Ubung.pdf\"; filename*=UTF-8''%C3%9Cbung.pdf", true,
       "\xC3\x9C"
       "bung.pdf"},
      {"filename* wins when it comes first",
       "attachment; filename*=utf-8''%C3%9Cbung.pdf; filename=\"Ubung.pdf\"", true,
       "\xC3\x9C"
       "bung.pdf"},
      {"filename* with a language tag", "attachment; filename*=UTF-8'de-DE'Stra%C3%9Fe.txt", true,
       "Stra\xC3\x9F"
       "e.txt"},
      {"filename* in ISO-8859-1 becomes UTF-8",
       "attachment; filename*=iso-8859-1'en'%A3%20rates.txt", true, "\xC2\xA3 rates.txt"},
      {"names of parameters in other case", "attachment; FileName*=UTF-8''x%41.txt", true,
       "xA.txt"},
      {"unknown charset falls back to filename",
       "attachment; filename*=KOI8-R''%F0.txt; filename=\"plain.txt\"", true, "plain.txt"},
      {"'%' without two hex digits falls back",
       "attachment; filename*=UTF-8''100%.txt; filename=\"plain.txt\"", true, "plain.txt"},
      {"'%' with one hex digit at the end falls back",
       "attachment; filename*=UTF-8''a%4; filename=plain.txt", true, "plain.txt"},
      {"invalid UTF-8 in filename* falls back",
       "attachment; filename*=UTF-8''%C3.txt; filename=\"plain.txt\"", true, "plain.txt"},
      {"overlong UTF-8 in filename* falls back",
       "attachment; filename*=UTF-8''%C0%AF.txt; filename=plain.txt", true, "plain.txt"},
      {"filename* without its quotes falls back",
       "attachment; filename*=UTF-8%C3%9C.txt; filename=plain.txt", true, "plain.txt"},
      {"unusable filename* and no filename", "attachment; filename*=UTF-8''%ZZ", true,
       std::nullopt},
      {"empty filename* falls back", "attachment; filename*=UTF-8''; filename=plain.txt", true,
       "plain.txt"},
      {"encoded slash stays a slash", "attachment; filename*=UTF-8''..%2F..%2Fetc%2Fpasswd", true,
       "../../etc/passwd"},
      {"two filename parameters: the first", "attachment; filename=first.txt; filename=second.txt",
       true, "first.txt"},
      {"two filename* parameters: the first, even when unusable",
       "attachment; filename*=X''a.txt; filename*=UTF-8''b.txt; filename=c.txt", true, "c.txt"},
      {"escapes and ';' inside quotes", "attachment; filename=\"a\\\"b\\\\c;d.txt\"; size=3", true,
       "a\"b\\c;d.txt"},
      {"a backslash escapes any character", "attachment; filename=\"\\a\\b.txt\"", true, "ab.txt"},
      {"token value", "attachment; filename=report.pdf", true, "report.pdf"},
      {"token value with inner space", "attachment; filename=my report.pdf ;", true,
       "my report.pdf"},
      {"white space around '=' and ';'", "attachment ; filename = \"a b.txt\" ; ", true, "a b.txt"},
      {"percent signs in filename are not decoded", "attachment; filename=\"100%25.txt\"", true,
       "100%25.txt"},
      {"ISO-8859-1 bytes in filename become UTF-8", "attachment; filename=\"caf\xE9.txt\"", true,
       "caf\xC3\xA9.txt"},
      {"UTF-8 bytes in filename stay", "attachment; filename=\"caf\xC3\xA9.txt\"", true,
       "caf\xC3\xA9.txt"},
      {"a quoted string left open runs to the end", "attachment; filename=\"open.txt", true,
       "open.txt"},
      {"text after the closing quote is ignored", "attachment; filename=\"a.txt\"junk; x=y", true,
       "a.txt"},
      {"malformed parameters are skipped", "attachment; junk; =value; ;; filename=a.txt", true,
       "a.txt"},
      {"other parameters are ignored", "attachment; name=\"field\"; filenames=no.txt", true,
       std::nullopt},
      {"empty filename is no file name", "attachment; filename=\"\"", true, std::nullopt},
      {"the first filename counts even when empty", "attachment; filename=; filename=b.txt", true,
       std::nullopt},
      {"empty header", "", false, std::nullopt},
      {"white space only", " \t ", false, std::nullopt},
      {"garbage", "\x01\xFF;;\"=;\\", false, std::nullopt},
      {"quotes and equals only", "=\"\";=;\"", false, std::nullopt},
      {"parameters without type", "filename=\"a;b.txt\"", false, "a;b.txt"},
      {"parameters without type, several", "filename*=UTF-8''%E2%82%AC.txt; filename=e.txt", false,
       "\xE2\x82\xAC.txt"},
      {"no file name", "attachment", true, std::nullopt},
      {"no file name after ';'", "attachment;", true, std::nullopt},
  };
  for (const DispositionCase& c : cases) {
    // The rows share one pair of checks, so the trace is what names the failing row.
    SCOPED_TRACE(c.why);
    const ContentDisposition disposition = parse_content_disposition(c.header);
    EXPECT_EQ(disposition.attachment, c.attachment);
    // Compares optionals: std::nullopt is unequal to any string, so a missing name and an empty
    // one can't pass for each other.
    EXPECT_EQ(disposition.file_name, c.file_name);
  }
}

}  // namespace
}  // namespace vornik
