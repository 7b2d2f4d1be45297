/*
 * Checks EncodeCodePage and DecodeCodePage against fixed byte sequences for Shift_JIS, EUC-JP and
 * UTF-8. The last argument selects the mode: with true a conversion fails on input it can't map,
 * and without it a substitute is written and the call succeeds. The tests cover round trips, both
 * error modes, embedded zero bytes, unknown pages and use from several threads.
 */
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace code_page_test {

using namespace qvl::text;

// Taking unsigned char lets the tests list values above 7F without a cast, which a braced list of
// char would reject as narrowing where char is signed.
std::string Bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }

TEST(CodePageTest, KnownWordEncodesAsWindowsWritesIt) {
  std::string out;
  ASSERT_TRUE(EncodeCodePage(kCodePageShiftJis, L"書き込む", out, true));
  EXPECT_EQ(out, Bytes({0x8F, 0x91, 0x82, 0xAB, 0x8D, 0x9E, 0x82, 0xDE}));
  ASSERT_TRUE(EncodeCodePage(kCodePageEucJp, L"書き込む", out, true));
  EXPECT_EQ(out, Bytes({0xBD, 0xF1, 0xA4, 0xAD, 0xB9, 0xFE, 0xA4, 0xE0}));
}

// The characters where the JIS and the Windows tables differ, and the vendor extensions.
TEST(CodePageTest, WindowsMappingsRoundTrip) {
  struct Case {
    const wchar_t* text;
    std::string cp932;
    std::string eucjp;
  };
  // Half-width kana show the difference in length: one byte each in Shift_JIS, two in EUC-JP,
  // where 8E comes before the same byte.
  const std::vector<Case> cases = {
      {L"～", Bytes({0x81, 0x60}), Bytes({0xA1, 0xC1})},
      {L"－", Bytes({0x81, 0x7C}), Bytes({0xA1, 0xDD})},
      {L"∥", Bytes({0x81, 0x61}), Bytes({0xA1, 0xC2})},
      {L"①", Bytes({0x87, 0x40}), Bytes({0xAD, 0xA1})},
      {L"㈱", Bytes({0x87, 0x8A}), Bytes({0xAD, 0xEA})},
      {L"髙", Bytes({0xFB, 0xFC}), Bytes({0xFC, 0xE2})},
      {L"ｱｶﾞﾟ", Bytes({0xB1, 0xB6, 0xDE, 0xDF}),
       Bytes({0x8E, 0xB1, 0x8E, 0xB6, 0x8E, 0xDE, 0x8E, 0xDF})},
      {L"\\~", "\\~", "\\~"},
  };
  for (const auto& c : cases) {
    std::string out;
    std::wstring back;
    ASSERT_TRUE(EncodeCodePage(kCodePageShiftJis, c.text, out, true)) << c.text;
    EXPECT_EQ(out, c.cp932) << c.text;
    ASSERT_TRUE(DecodeCodePage(kCodePageShiftJis, out, back, true));
    EXPECT_EQ(back, c.text);
    ASSERT_TRUE(EncodeCodePage(kCodePageEucJp, c.text, out, true)) << c.text;
    EXPECT_EQ(out, c.eucjp) << c.text;
    ASSERT_TRUE(DecodeCodePage(kCodePageEucJp, out, back, true));
    EXPECT_EQ(back, c.text);
  }
  // The NEC-selected form of 髙 decodes to the same character.
  std::wstring back;
  // Decoding only: the table above expects this character to encode as FB FC, so EE E0 can't make
  // the round trip.
  ASSERT_TRUE(DecodeCodePage(kCodePageShiftJis, Bytes({0xEE, 0xE0}), back, true));
  EXPECT_EQ(back, L"髙");
}

TEST(CodePageTest, InvalidInputStopsOrIsReplaced) {
  struct Case {
    int codePage;
    std::string bytes;
    std::wstring replaced;
  };
  // A bad lead byte must not swallow what follows: after A4 the c survives. In UTF-8, C0 and AF
  // are replaced one by one.
  const std::vector<Case> cases = {
      {kCodePageShiftJis, Bytes({'a', 0x81}), L"a\uFFFD"},              // cut lead byte
      {kCodePageShiftJis, Bytes({0xA0, 'b'}), L"\uFFFDb"},               // unassigned byte
      {kCodePageEucJp, Bytes({0xA4, 'c'}), L"\uFFFDc"},
      {kCodePageUtf8, Bytes({'d', 0xC0, 0xAF}), L"d\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    // A marker value, to show that a failed strict call leaves out as it was.
    std::wstring out = L"kept";
    EXPECT_FALSE(DecodeCodePage(c.codePage, c.bytes, out, true)) << c.codePage;
    EXPECT_EQ(out, L"kept");
    ASSERT_TRUE(DecodeCodePage(c.codePage, c.bytes, out)) << c.codePage;
    EXPECT_EQ(out, c.replaced) << c.codePage;
  }
  for (int codePage : {kCodePageShiftJis, kCodePageEucJp}) {
    std::string out = "kept";
    EXPECT_FALSE(EncodeCodePage(codePage, L"a\u00A5\u4E02b", out, true));
    EXPECT_EQ(out, "kept");
    // The yen sign U+00A5 must become a question mark, not the backslash byte 5C, and the emoji
    // gives one mark, not one per UTF-16 unit.
    ASSERT_TRUE(EncodeCodePage(codePage, L"a\u00A5\U0001F600b", out));
    EXPECT_EQ(out, "a??b");
  }
}

TEST(CodePageTest, ZeroByteIsKeptAndUnknownPagesFail) {
  // The length is passed because the constructor would otherwise stop at the zero byte in the
  // middle.
  const std::string bytes("\x82\xA0\0\x82\xA2", 5);
  std::wstring out;
  ASSERT_TRUE(DecodeCodePage(kCodePageShiftJis, bytes, out, true));
  EXPECT_EQ(out, std::wstring(L"あ\0い", 3));
  std::string encoded;
  ASSERT_TRUE(EncodeCodePage(kCodePageShiftJis, out, encoded, true));
  EXPECT_EQ(encoded, bytes);
  ASSERT_TRUE(DecodeCodePage(kCodePageUtf8, std::string("a\0b", 3), out, true));
  EXPECT_EQ(out.size(), 3u);
  // The letter a would be valid in nearly every page and the mode is the lenient one, so only the
  // page number can make these calls fail.
  EXPECT_FALSE(DecodeCodePage(1252, "a", out));
  EXPECT_FALSE(EncodeCodePage(0, L"a", encoded));
}

TEST(CodePageTest, ThreadsConvertAtTheSameTime) {
  std::vector<std::thread> threads;
  // One counter per thread, written by that thread alone and read after the joins, so no lock is
  // needed.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 500; ++i) {
        std::string bytes;
        std::wstring back;
        // Each thread alternates between the pages, and neighbours start on different ones, so
        // conversions for both can overlap.
        const int page = (i + t) % 2 ? kCodePageShiftJis : kCodePageEucJp;
        if (!EncodeCodePage(page, L"予定地～①ｱ", bytes, true) ||
            !DecodeCodePage(page, bytes, back, true) || back != L"予定地～①ｱ") {
          ++failures[t];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
