/*
 * Pins the conversions between UTF-8, UTF-16 and wide strings to tables of expected results. The
 * tests count on a wide character holding a whole code point, so only UTF-16 needs pairs. Invalid
 * input is never dropped: decoding and encoding both put U+FFFD in its place. Long UTF-16
 * conversions are compared with a simple loop that takes one character at a time.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace utf8_table_test {

using namespace qvl::text;

std::wstring W(std::initializer_list<char32_t> cps) {
  std::wstring s;
  for (char32_t c : cps) s.push_back(static_cast<wchar_t>(c));
  return s;
}

TEST(Utf8TableTest, DecodeReplacesEachMaximalInvalidSubpart) {
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring text;
    bool valid;
  };
  // The number of U+FFFD shows where decoding resumes. E6 9B before 'z' is a valid beginning and
  // gives one; in ED A0 80 the A0 can't follow ED, so each of the three bytes is replaced on its
  // own.
  const std::vector<Case> cases = {
      {"ascii", "PeerCast", L"PeerCast", true},
      {"japanese", "\xE6\x9B\xB8\xE3\x81\x8D", L"書き", true},
      {"four bytes", "\xF0\x9F\x98\x80", W({0x1F600}), true},
      {"largest", "\xF4\x8F\xBF\xBF", W({0x10FFFF}), true},
      {"overlong slash", "\xC0\xAF", W({0xFFFD, 0xFFFD}), false},
      {"overlong three", "\xE0\x80\xAF", W({0xFFFD, 0xFFFD, 0xFFFD}), false},
      {"overlong four", "\xF0\x80\x80\xAF", W({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}), false},
      {"surrogate", "\xED\xA0\x80", W({0xFFFD, 0xFFFD, 0xFFFD}), false},
      {"beyond unicode", "\xF4\x90\x80\x80", W({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}), false},
      {"truncated at end", "a\xE6\x9B", W({'a', 0xFFFD}), false},
      {"truncated before ascii", "\xE6\x9Bz", W({0xFFFD, 'z'}), false},
      {"truncated four", "\xF0\x9F\x98", W({0xFFFD}), false},
      {"stray continuation", "\x80\xBF", W({0xFFFD, 0xFFFD}), false},
      {"bad lead", "\xFE\xFF", W({0xFFFD, 0xFFFD}), false},
      {"lead then lead", "\xC3\xC3\xA9", W({0xFFFD, 0xE9}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromUtf8(c.bytes), c.text) << c.what;
    std::wstring checked;
    EXPECT_EQ(FromUtf8Checked(c.bytes, checked), c.valid) << c.what;
    // The output holds the text with its replacements even when the function returns false.
    EXPECT_EQ(checked, c.text) << c.what;
  }
}

TEST(Utf8TableTest, ZeroByteStopsOnlyThePlainDecoder) {
  // The length is given explicitly because construction from a plain char pointer would end at the
  // zero byte.
  const std::string bytes("ab\0\xE3\x81\x82", 6);
  EXPECT_EQ(FromUtf8(bytes), L"ab");
  EXPECT_EQ(FromUtf8Full(bytes), std::wstring(L"ab\0あ", 4));
  std::wstring checked;
  // A zero byte counts as valid and as one character: 'a', 'b', zero and あ make four.
  EXPECT_TRUE(FromUtf8Checked(bytes, checked));
  EXPECT_EQ(checked.size(), 4u);
}

TEST(Utf8TableTest, EncodeReplacesWhatIsNoScalarValue) {
  struct Case {
    std::wstring text;
    std::string bytes;
  };
  // One expected string is split before its final "b" because a hex escape takes in every hex
  // digit that follows, and b is one.
  const std::vector<Case> cases = {
      {L"", ""},
      {L"~\u00E9", "~\xC3\xA9"},
      {L"予定地", "\xE4\xBA\x88\xE5\xAE\x9A\xE5\x9C\xB0"},
      {W({0x1F600}), "\xF0\x9F\x98\x80"},
      {W({0xD800}), "\xEF\xBF\xBD"},
      {W({'a', 0xDFFF, 'b'}), "a\xEF\xBF\xBD" "b"},
      {W({0x110000}), "\xEF\xBF\xBD"},
      {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(c.text), c.bytes);
  // U+FFFD is itself a scalar value, so text that already contains replacements passes.
  EXPECT_TRUE(IsUnicodeScalarText(L"あ\uFFFD"));
  EXPECT_FALSE(IsUnicodeScalarText(W({'a', 0xDC00})));
}

TEST(Utf8TableTest, Utf16PairsAndLoneSurrogates) {
  const std::wstring text = W({'A', 0x3042, 0x1F600});
  const std::u16string units = ToUtf16(text);
  // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
  // give DE00.
  EXPECT_EQ(units, (std::u16string{u'A', u'\u3042', 0xD83D, 0xDE00}));
  EXPECT_EQ(FromUtf16(units), text);
  // Here the high surrogate is followed by 'x' and the low one has no high one before it, so each
  // is replaced separately.
  EXPECT_EQ(FromUtf16(std::u16string{0xD83D, u'x', 0xDE00}), W({0xFFFD, 'x', 0xFFFD}));
  EXPECT_EQ(ToUtf16(W({0xD800})), std::u16string{0xFFFD});
  // Appended piece by piece, the same units as the whole at once.
  std::u16string pieces = u"x";
  AppendUtf16(pieces, W({0x1F600, 0x110000}));
  // 0xFFFF is no surrogate and fits in one unit, so it is kept, unlike 0xDFFF.
  AppendUtf16(pieces, W({0xDFFF, 0xFFFF, 'z'}));
  EXPECT_EQ(pieces, u"x" + ToUtf16(W({0x1F600, 0x110000, 0xDFFF, 0xFFFF, 'z'})));
  EXPECT_EQ(pieces, (std::u16string{u'x', 0xD83D, 0xDE00, 0xFFFD, 0xFFFD, 0xFFFF, u'z'}));
}

// Long texts are converted several characters at a time as far as they are plain: an odd
// character at every place of such a run, after every prefix of the buffer.
TEST(Utf8TableTest, Utf16OfLongTextsWithAnOddCharacterAnywhere) {
  const auto unitsOf = [](std::wstring_view text) {  // one character at a time
    std::u16string units;
    for (const wchar_t c : text) {
      // Converted to unsigned first: where wchar_t is signed, 0x80000000 and up would be negative
      // and slip past the range checks.
      const auto cp = static_cast<std::uint32_t>(c);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else {
        units.push_back(cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? u'\uFFFD' : static_cast<char16_t>(cp));
      }
    }
    return units;
  };
  // Holds the values on both sides of the surrogate range, of the 16-bit limit and of U+10FFFF.
  // Others have the top bit set, or, like 0xFFFF0000, would look harmless if cut to their low 16
  // bits.
  const std::vector<char32_t> odd = {0xD7FF,  0xD800,  0xDBFF,   0xDC00,   0xDFFF,     0xE000,
                                     0xFFFF,  0x10000, 0x1F600,  0x10FFFF, 0x110000,   0x7FFFFFFF,
                                     0x80000000, 0xFFFFFFFF, 0x8000, 0x7FFF, 0xFFFF0000, 0};
  for (std::size_t length = 0; length <= 40; ++length) {
    std::wstring plain;
    // Alternates ASCII letters with あ, so the plain run has units both below and above 0xFF.
    for (std::size_t k = 0; k < length; ++k) plain.push_back(k % 2 ? L'あ' : static_cast<wchar_t>(L'a' + k % 26));
    for (std::size_t at = 0; at < length; ++at) {
      for (const char32_t c : odd) {
        std::wstring text = plain;
        text[at] = static_cast<wchar_t>(c);
        EXPECT_EQ(ToUtf16(text), unitsOf(text)) << length << " " << at << " " << static_cast<std::uint32_t>(c);
        // Three units already in the string must survive, and they make the appended part start at
        // an odd position.
        std::u16string appended = u"xyz";
        AppendUtf16(appended, text);
        EXPECT_EQ(appended, u"xyz" + unitsOf(text)) << length << " " << at << " " << static_cast<std::uint32_t>(c);
      }
    }
    // The run without an odd character; for length 0 this is the only check, as the loop above
    // doesn't run.
    EXPECT_EQ(ToUtf16(plain), unitsOf(plain)) << length;
  }
}

}  // namespace
