/*
 * Checks the parser for form-urlencoded text and the two decoders it is compared with: percent
 * decoding, which yields raw bytes, and UTF-8 decoding, which puts U+FFFD in place of ill-formed
 * bytes. The parser first runs against the web-platform-tests data, then each decoder runs alone
 * over a table of byte strings. The last tests give the parser whole inputs in which both kinds of
 * decoding matter, and one very large input.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "url/urlencoded.hpp"

namespace {

using vornik::url::NameValueList;
using vornik::url::parse_urlencoded;
using vornik::url::percent_decode;
using vornik::url::utf8_decode_with_replacement;

// Does not throw on bad input. A missing file gives empty text, which parses to a discarded value
// that is not an array, so the first assertion of the caller stops the test.
nlohmann::json load_urlencoded_data() {
  std::ifstream file(std::string(VORNIK_TESTDATA_DIR) + "/wpt/urlencoded-parser-data.json");
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
}

TEST(UrlencodedConformance, MatchesWebPlatformTestsData) {
  const nlohmann::json cases = load_urlencoded_data();
  ASSERT_TRUE(cases.is_array()) << "conformance data missing under " << VORNIK_TESTDATA_DIR;
  ASSERT_EQ(cases.size(), 35u);
  for (const auto& entry : cases) {
    const auto input = entry.at("input").get<std::string>();
    SCOPED_TRACE("input: " + nlohmann::json(input).dump());
    // Compared as a list, so the order of pairs and repeated names count.
    NameValueList expected;
    for (const auto& pair : entry.at("output")) {
      expected.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
    }
    EXPECT_EQ(parse_urlencoded(input), expected);
  }
}

// The byte fields are std::string so that they can hold NUL. Such rows must pass a length, because
// a bare literal would end at the first NUL.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string expected;
};

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8DecodeWithReplacement, ReplacesEachMaximalInvalidSubpart) {
  // One U+FFFD stands for the longest start of a valid sequence, or else for a single byte. E2 82
  // at the end is such a start and gives one. In E0 80 AF the 80 may not follow E0, so all three
  // bytes are replaced singly. The byte that breaks a sequence is read afresh: in C2 C2 A9 the
  // second C2 still begins a valid character.
  const DecodeCase cases[] = {
      {"empty", "", ""},
      {"ascii with nul", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"two, three and four bytes", "\xC3\xA4\xE2\x80\xA8\xF0\x9F\x98\x80",
       "\xC3\xA4\xE2\x80\xA8\xF0\x9F\x98\x80"},
      {"byte order mark kept", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
      {"noncharacter kept", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
      {"largest scalar value", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"lone continuation", "\x80", kFffd},
      {"two lone continuations", "\x80\xBF", kFffd + kFffd},
      {"overlong lead C0", "\xC0\xAF", kFffd + kFffd},
      {"overlong lead C1", "\xC1\xBF", kFffd + kFffd},
      {"overlong three bytes", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", kFffd + kFffd + kFffd + kFffd},
      {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"lead F5", "\xF5\x80", kFffd + kFffd},
      {"byte FF", "\xFF", kFffd},
      {"truncated two bytes at end", "a\xC3", "a" + kFffd},
      {"truncated three bytes at end", "\xE2\x82", kFffd},
      {"truncated four bytes at end", "\xF0\x9F\x98", kFffd},
      {"truncated four bytes then ascii", "\xF0\x9F\x98x", kFffd + "x"},
      {"truncated then valid", "\xC2\xC2\xA9", kFffd + "\xC2\xA9"},
      {"unicode example of maximal subparts",
       "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" + kFffd + kFffd + kFffd + "b" + kFffd + "c" + kFffd + kFffd + "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8_decode_with_replacement(c.bytes), c.expected);
  }
}

TEST(PercentDecode, DecodesOnlyPercentWithTwoHexDigits) {
  // A "%" without two hex digits after it is copied and reading goes on at the next byte. In
  // "%%41" the first "%" is followed by "%4", so it stays, and "%41" becomes "A". Turning "+" into
  // a space is left to parse_urlencoded.
  const DecodeCase cases[] = {
      {"plain", "abc", "abc"},
      {"upper and lower hex", "%41%6a%C3%a4", "Aj\xC3\xA4"},
      {"lone percent", "%", "%"},
      {"percent and one digit at end", "%4", "%4"},
      {"non-hex digits", "%zz%4g", "%zz%4g"},
      {"percent before encoded", "%%41", "%A"},
      {"nul byte", "%00", std::string("\0", 1)},
      {"plus stays", "a+b", "a+b"},
      {"invalid utf-8 bytes passed through", "%FF%C3", "\xFF\xC3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(percent_decode(c.bytes), c.expected);
  }
}

TEST(ParseUrlencoded, InvalidPercentEncodedUtf8BecomesReplacementCharacters) {
  // C3 needs a continuation byte and 28 is "(", so the parenthesis survives behind one U+FFFD. The
  // encoded surrogate ED A0 80 gives three, and the cut-off F0 9F 98 gives one.
  EXPECT_EQ(parse_urlencoded("a=%C3%28&%ED%A0%80=x&b=%F0%9F%98"),
            (NameValueList{{"a", kFffd + "("}, {kFffd + kFffd + kFffd, "x"}, {"b", kFffd}}));
}

TEST(ParseUrlencoded, RawBytesAreDecodedLikeEncodedOnes) {
  // "+" has to become a space before percent decoding; in the other order "%2B" would end up as a
  // space too.
  EXPECT_EQ(parse_urlencoded("m=\xC3\xA4\xFF+%2B"),
            (NameValueList{{"m", "\xC3\xA4" + kFffd + " +"}}));
}

TEST(ParseUrlencoded, LargeInputIsHandledInOnePass) {
  std::string input;
  for (int i = 0; i < 200000; ++i) {
    // The doubled "&" leaves an empty piece after each pair, which must add nothing to the list.
    input += "k=%C3%A4&&";
  }
  // About four million "%" without "=" form one last name, making 200001 pairs. None of them
  // starts a valid escape, so the name keeps its full length. Work that grew with the square of
  // the input would show here as a very long run.
  input += std::string(4 << 20, '%');
  const NameValueList pairs = parse_urlencoded(input);
  ASSERT_EQ(pairs.size(), 200001u);
  EXPECT_EQ(pairs.front(), (NameValueList::value_type{"k", "\xC3\xA4"}));
  EXPECT_EQ(pairs.back().first.size(), std::size_t{4} << 20);
}

}  // namespace
