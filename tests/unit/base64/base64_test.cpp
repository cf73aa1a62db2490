/*
 * Checks two decoders against each other and against fixed expectations: one returns a new buffer,
 * the other writes the bytes over the text. Tables pin the exact error message and which fault
 * wins when a text has several. Other tests generate input with a small encoder of their own,
 * change single bytes and compare the reported offset. Most go through outcome(), which runs both
 * decoders and turns bytes or fault into one string to compare.
 */
#include "commands/base64.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vornik {
namespace {

// Written apart from the code under test, so that a mistake in the decoder cannot cancel itself
// out. Three bytes make 24 bits, cut into four indexes of six bits: "ABC" is 0x414243, which gives
// 16, 20, 9, 3 and so "QUJD".
std::string encode(std::string_view bytes) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  // Adding to i, not subtracting from the size, avoids unsigned wrap-around for texts shorter than
  // three bytes. Afterwards i stands at the 0, 1 or 2 bytes left over.
  for (; i + 3 <= bytes.size(); i += 3) {
    // Where char is signed, a byte above 0x7F would widen to a negative number and set the high
    // bits, and v >> 18 would then point outside the alphabet.
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    text += alphabet[v >> 18];
    text += alphabet[(v >> 12) & 63];
    text += alphabet[(v >> 6) & 63];
    text += alphabet[v & 63];
  }
  // Eight bits need two symbols, the second filled up with four zero bits: "A" gives 16 and 16, so
  // "QQ==".
  if (bytes.size() - i == 1) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    text += alphabet[v >> 18];
    text += alphabet[(v >> 12) & 63];
    text += "==";
  } else if (bytes.size() - i == 2) {
    // Sixteen bits need three symbols, the last filled up with two zero bits: "AB" gives 16, 20
    // and 8, so "QUI=".
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8);
    text += alphabet[v >> 18];
    text += alphabet[(v >> 12) & 63];
    text += alphabet[(v >> 6) & 63];
    text += '=';
  }
  return text;
}

// The text decoded over itself: the bytes, or the fault.
Result<std::string, Base64Error> in_place(std::string_view text) {
  // A copy is needed because decoding overwrites its argument. On success the string holds the
  // decoded bytes and has their length.
  std::string held(text);
  auto decoded = decode_base64_in_place(held);
  if (!decoded) {
    return fail(decoded.error());
  }
  return held;
}

// The decoded bytes, or the message a page would get; decoding in place must say the same.
std::string outcome(std::string_view text) {
  auto decoded = decode_base64(text);
  std::string said =
      decoded ? "bytes: " + std::string(decoded->view()) : "error: " + describe(decoded.error());
  auto over_itself = in_place(text);
  // This check sits in the helper, so each case that uses outcome() compares the two decoders
  // without asking for it.
  EXPECT_EQ(over_itself ? "bytes: " + *over_itself : "error: " + describe(over_itself.error()),
            said)
      << "in place";
  return said;
}

struct Case {
  const char* why;
  std::string text;
  std::string expected;
};

std::string bytes(std::string_view b) {
  return "bytes: " + std::string(b);
}
std::string error(std::string_view e) {
  return "error: " + std::string(e);
}

// Each row pins one fault or the precedence between two. Bytes outside the alphabet are reported
// from the left, before a wrong length, then missing padding, then leftover bits in the last
// symbol.
TEST(Base64Decode, FaultTableAndExamples) {
  // One exception to left-to-right order: when the length is one more than a multiple of four and
  // the last byte is neither a symbol nor '=', that byte is reported first. "QQ==\n" has five
  // bytes and names offset 4, while "QQ===" names offset 2. For leftover bits, R in "QR==" is
  // index 17, binary 010001, and its low four bits belong to no byte and have to be zero.
  const std::vector<Case> cases = {
      {"empty text", "", bytes("")},
      {"one byte", "QQ==", bytes("A")},
      {"two bytes", "QUI=", bytes("AB")},
      {"three bytes", "QUJD", bytes("ABC")},
      {"non-zero bits after one byte", "QR==", error("Invalid last symbol 82, offset 1.")},
      {"non-zero bits after two bytes", "QUJ=", error("Invalid last symbol 74, offset 2.")},
      {"last symbol in a longer text", "QUJDQR==", error("Invalid last symbol 82, offset 5.")},
      {"two symbols, no padding", "QQ", error("Invalid padding")},
      {"two symbols, one '='", "QQ=", error("Invalid padding")},
      {"three symbols, no padding", "QUJ", error("Invalid padding")},
      {"padding is checked before the last symbol", "QR", error("Invalid padding")},
      {"padding after a whole group", "QUJDQQ=", error("Invalid padding")},
      {"one symbol", "Q", error("Invalid input length: 1")},
      {"one symbol after a group", "QUJDQ", error("Invalid input length: 5")},
      {"trailing line feed", "QUJD\n", error("Invalid symbol 10, offset 4.")},
      {"trailing CR LF", "QUJD\r\n", error("Invalid symbol 13, offset 4.")},
      {"line feed between groups", "QUJD\nQUJD", error("Invalid symbol 10, offset 4.")},
      {"blank between groups", "QUJD QUJD", error("Invalid symbol 32, offset 4.")},
      {"leading blank", " QUJD", error("Invalid symbol 32, offset 0.")},
      {"tab", "QU\tD", error("Invalid symbol 9, offset 2.")},
      {"url-safe '-'", "QU-D", error("Invalid symbol 45, offset 2.")},
      {"url-safe '_'", "QU_D", error("Invalid symbol 95, offset 2.")},
      {"byte above ASCII", "QUJ\xFF", error("Invalid symbol 255, offset 3.")},
      {"NUL byte", std::string("QU\0D", 4), error("Invalid symbol 0, offset 2.")},
      {"'=' first in the only group", "=QUJ", error("Invalid symbol 61, offset 0.")},
      {"'=' second in the only group", "Q=UJ", error("Invalid symbol 61, offset 1.")},
      {"'=' third, a symbol after it", "QU=J", error("Invalid symbol 61, offset 2.")},
      {"'=' fourth in the only group", "QUI=", bytes("AB")},
      {"'=' only", "====", error("Invalid symbol 61, offset 0.")},
      {"'=' second, more after it", "Q===", error("Invalid symbol 61, offset 1.")},
      {"'=' first in a body group", "=QUJQUJD", error("Invalid symbol 61, offset 0.")},
      {"'=' second in a body group", "Q=UJQUJD", error("Invalid symbol 61, offset 1.")},
      {"'=' third in a body group", "QU=JQUJD", error("Invalid symbol 61, offset 2.")},
      {"'=' fourth in a body group", "QUJ=QUJD", error("Invalid symbol 61, offset 3.")},
      {"padded group before another", "QQ==QUJD", error("Invalid symbol 61, offset 2.")},
      {"'=' first in a short last group", "QUJD=A", error("Invalid symbol 61, offset 4.")},
      {"'=' second in a short last group", "QUJDQ=", error("Invalid symbol 61, offset 5.")},
      {"'=' alone as the last group", "QUJD=", error("Invalid symbol 61, offset 4.")},
      {"excess padding", "QQ===", error("Invalid symbol 61, offset 2.")},
      {"symbol after padding", "QQ=A", error("Invalid symbol 61, offset 2.")},
      {"non-symbol after padding is reported at the '='", "QQ=\n",
       error("Invalid symbol 61, offset 2.")},
      {"stray last byte comes first when one byte is left over", "QQ==\n",
       error("Invalid symbol 10, offset 4.")},
      {"stray last byte before an earlier fault", "\nQUJ\n", error("Invalid symbol 10, offset 4.")},
      {"stray last byte before an earlier fault in a long text", "QU-DQUJDQUJD-",
       error("Invalid symbol 45, offset 12.")},
      {"no exception when the left-over byte is a symbol", "QQ==A",
       error("Invalid symbol 61, offset 2.")},
      {"no exception when two bytes are left over", "\nQUJD\n",
       error("Invalid symbol 10, offset 0.")},
      {"byte faults come before the length", "Q-JDQ", error("Invalid symbol 45, offset 1.")},
      {"byte faults come before the padding", "Q-JDQQ", error("Invalid symbol 45, offset 1.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(outcome(c.text), c.expected);
  }
}

// Uses vectors from a data file: valid texts are decoded and encoded back, invalid ones only have
// to fail. Their messages are checked in the next test.
TEST(Base64Decode, Rfc4648Vectors) {
  std::ifstream file(std::string(VORNIK_TESTDATA_DIR) + "/base64/rfc4648.json");
  ASSERT_TRUE(file) << "missing test data";
  const nlohmann::json data = nlohmann::json::parse(file);
  int valid = 0;
  for (const auto& vector : data.at("valid")) {
    const std::string input = vector.at("input");
    SCOPED_TRACE(input);
    const std::string hex = vector.at("output_hex");
    std::string expected;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      // Two hex digits make one byte, so "66" becomes 0x66, the letter f.
      expected.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    EXPECT_EQ(outcome(input), bytes(expected));
    EXPECT_EQ(encode(expected), input);
    ++valid;
  }
  int invalid = 0;
  for (const auto& vector : data.at("invalid")) {
    const std::string input = vector.at("input");
    SCOPED_TRACE(input);
    EXPECT_FALSE(decode_base64(input).ok());
    ++invalid;
  }
  // The counts keep the test from passing on a shortened or empty data file, where the loops would
  // check little or nothing.
  EXPECT_EQ(valid, 7);
  EXPECT_EQ(invalid, 10);
}

// The last two rows are leftover bits again: h is index 33, binary 100001, with a one among its
// low four bits, and 9 is index 61, binary 111101, with a one among its low two. The message gives
// the byte's ASCII code, 104 and 57, not its index.
TEST(Base64Decode, MessagesForTheRfcInvalidVectors) {
  const std::vector<Case> cases = {
      {"", "Zg", error("Invalid padding")},
      {"", "Zm8", error("Invalid padding")},
      {"", "Zg=", error("Invalid padding")},
      {"", "Zm9v YmFy", error("Invalid symbol 32, offset 4.")},
      {"", "Zm9v\nYmFy", error("Invalid symbol 10, offset 4.")},
      {"", "Zm9v-_8=", error("Invalid symbol 45, offset 4.")},
      {"", "Zg==Zm8=", error("Invalid symbol 61, offset 2.")},
      {"", "Zg===", error("Invalid symbol 61, offset 2.")},
      {"", "Zh==", error("Invalid last symbol 104, offset 1.")},
      {"", "Zm9=", error("Invalid last symbol 57, offset 2.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(outcome(c.text), c.expected);
  }
}

TEST(Base64Decode, RoundTripsOfEveryLengthModuloThree) {
  // The fixed seed gives the same bytes on every run, so a failing length can be reproduced.
  std::mt19937_64 random(4648);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 200; ++n) {
    lengths.push_back(n);
  }
  // About 1 MiB and 5 MiB, each with the next two lengths, so that all three remainders and thus
  // all three forms of padding occur at large sizes too.
  for (std::size_t n : {std::size_t{1} << 20, std::size_t{5} << 20}) {
    lengths.insert(lengths.end(), {n, n + 1, n + 2});
  }
  const auto check = [](const std::string& data) {
    auto decoded = decode_base64(encode(data));
    ASSERT_TRUE(decoded.ok()) << describe(decoded.error());
    EXPECT_EQ(decoded->size(), data.size());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of binary data.
    EXPECT_TRUE(decoded->view() == data);
    auto over_itself = in_place(encode(data));
    ASSERT_TRUE(over_itself.ok()) << describe(over_itself.error());
    EXPECT_TRUE(*over_itself == data) << "in place";
  };
  for (std::size_t n : lengths) {
    SCOPED_TRACE(n);
    std::string data(n, '\0');
    for (char& c : data) {
      c = static_cast<char>(random());
    }
    check(data);
  }
}

// The fast path checks several groups at once; the reported offset must still be the first
// faulty byte, wherever it falls in such a block.
TEST(Base64Decode, EveryOffsetOfALongTextReportsItsOwnFault) {
  // 300 bytes make 100 whole groups, thus 400 symbols without padding, and each position starts
  // out as a valid symbol.
  const std::string valid = encode(std::string(3 * 100, 'x'));
  ASSERT_EQ(valid.size() % 4, 0u);
  const auto check = [&valid](char bad, std::size_t at) {
    std::string text = valid;
    text[at] = bad;
    auto decoded = decode_base64(text);
    // This holds for '=' at the very end as well. "xxx" encodes to "eHh4"; with '=' in the last
    // place it becomes "eHh=", and h is index 33, whose low two bits are not zero, so the last
    // symbol is at fault.
    ASSERT_FALSE(decoded.ok());
    auto over_itself = in_place(text);
    ASSERT_FALSE(over_itself.ok());
    // Compared before the early return below, so the two decoders have to agree on those end
    // positions too.
    EXPECT_EQ(over_itself.error(), decoded.error()) << "in place";
    // A '=' third or fourth in the last group is padding, not a fault of its own.
    if (bad == '=' && at + 2 >= valid.size()) {
      return;
    }
    EXPECT_EQ(decoded.error(),
              (Base64Error{Base64Error::Kind::InvalidSymbol, static_cast<std::uint8_t>(bad), at}));
  };
  for (char bad : {'-', '=', '\n', '\x80'}) {
    for (std::size_t at = 0; at < valid.size(); ++at) {
      SCOPED_TRACE(testing::Message()
                   << "byte " << int(static_cast<unsigned char>(bad)) << " at " << at);
      check(bad, at);
    }
  }
}

// Every byte value, at offsets that fall inside whole blocks and in the groups after them, is
// judged exactly as the alphabet says.
TEST(Base64Decode, EveryByteValueIsJudgedByTheAlphabet) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Again 400 symbols without '=', so the byte put in is the only possible fault.
  const std::string valid = encode(std::string(3 * 100, '\x5A'));
  const auto check = [&](int value, std::size_t at) {
    std::string text = valid;
    text[at] = static_cast<char>(value);
    auto decoded = decode_base64(text);
    auto over_itself = in_place(text);
    // std::string::find looks at the 64 characters alone and not at a terminator, so value 0
    // counts as outside the alphabet, as it should.
    if (alphabet.find(static_cast<char>(value)) != std::string::npos) {
      ASSERT_TRUE(decoded.ok());
      // In a full group each symbol carries six bits of data, so any other symbol is valid too and
      // encoding the result has to give back the changed text.
      EXPECT_EQ(encode(decoded->view()), text);
      ASSERT_TRUE(over_itself.ok());
      EXPECT_EQ(encode(*over_itself), text) << "in place";
    } else {
      ASSERT_FALSE(decoded.ok());
      EXPECT_EQ(decoded.error(), (Base64Error{Base64Error::Kind::InvalidSymbol,
                                              static_cast<std::uint8_t>(value), at}));
      ASSERT_FALSE(over_itself.ok());
      EXPECT_EQ(over_itself.error(), decoded.error()) << "in place";
    }
  };
  // The text ends at offset 399, so none of these is in the last two places, where '=' could count
  // as padding. It is therefore expected to fail like any other byte outside the alphabet.
  for (std::size_t at : {std::size_t{0}, std::size_t{37}, std::size_t{255}, std::size_t{390}}) {
    for (int value = 0; value < 256; ++value) {
      SCOPED_TRACE(testing::Message() << "byte " << value << " at " << at);
      check(value, at);
    }
  }
}

}  // namespace
}  // namespace vornik
