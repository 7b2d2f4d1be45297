// The table DecodeCodePage reads 932 and 51932 through gives what ICU gives, for every one- and
// two-byte sequence alone and between other text, in both error modes.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/CodePage.h"

namespace code_page_table_test {

using namespace qvl::text;

void ExpectSameAsIcu(int codePage, const std::string& bytes) {
  for (const bool stop : {false, true}) {
    std::wstring fast = L"unchanged", icu = L"unchanged";
    const bool fastOk = DecodeCodePage(codePage, bytes, fast, stop);
    const bool icuOk = DecodeCodePageWithIcu(codePage, bytes, icu, stop);
    ASSERT_EQ(fastOk, icuOk) << codePage << " " << bytes.size();
    ASSERT_EQ(fast, icu) << codePage << " stop " << stop;
  }
}

TEST(CodePageTable, EverySequenceDecodesAsIcuDecodesIt) {
  for (const int codePage : {kCodePageShiftJis, kCodePageEucJp}) {
    for (int a = 0; a < 256; ++a) {
      ExpectSameAsIcu(codePage, std::string(1, static_cast<char>(a)));
      for (int b = 0; b < 256; ++b) {
        const std::string pair = {static_cast<char>(a), static_cast<char>(b)};
        ExpectSameAsIcu(codePage, pair);
        ExpectSameAsIcu(codePage, "x" + pair + "\x82");  // a cut lead byte at the end
        // A zero character comes of a zero byte alone (callers look for one in the bytes).
        std::wstring text;
        DecodeCodePage(codePage, pair, text);
        EXPECT_EQ(text.find(L'\0') == std::wstring::npos, pair.find('\0') == std::string::npos)
            << codePage << " " << a << " " << b;
      }
    }
  }
}

TEST(CodePageTable, LongTextsOfEveryMappedCharacter) {
  for (const int codePage : {kCodePageShiftJis, kCodePageEucJp}) {
    std::string all;
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) {
        std::wstring one;
        const std::string pair = {static_cast<char>(a), static_cast<char>(b)};
        if (DecodeCodePageWithIcu(codePage, pair, one, true)) all += pair;
      }
    ASSERT_GT(all.size(), 10000u);
    ExpectSameAsIcu(codePage, all);
    ExpectSameAsIcu(codePage, all + "\xFF" + all);  // one bad byte: ICU decodes the whole text
  }
}

// The decoder writes its characters a thousand or so at a time, into a text sized for the
// bytes: texts whose characters end just before, at and after such a step, with a two-byte
// character across it, a bad byte or a cut lead byte after it, and texts of many megabytes.
TEST(CodePageTable, TextsAroundTheDecodersStepsAndLargeOnes) {
  for (const int codePage : {kCodePageShiftJis, kCodePageEucJp}) {
    std::string kana;  // "ス" in the code page
    ASSERT_TRUE(EncodeCodePage(codePage, L"ス", kana, true));
    for (const std::size_t step : {1024u, 2048u, 4096u}) {
      for (std::size_t ascii = step - 3; ascii <= step + 2; ++ascii) {
        const std::string before(ascii, 'a');
        for (const std::string& tail : {std::string(), kana, kana + "b", std::string("\xFF"), std::string("\x82"),
                                        kana + "\x82", std::string("\0") + kana})
          ExpectSameAsIcu(codePage, before + tail);
        std::string mixed;  // two-byte characters on both sides of the step
        for (std::size_t k = 0; k < ascii; ++k) mixed += k % 3 == 0 ? kana : "c";
        ExpectSameAsIcu(codePage, mixed);
        ExpectSameAsIcu(codePage, mixed + "\x82");
      }
    }
    // 12 MB of bytes: a text of 48 MB were it as long as the bytes.
    std::string large;
    for (int k = 0; large.size() < 12'000'000; ++k) large += k % 5 == 0 ? "<> abc 123 <br> " : kana;
    ExpectSameAsIcu(codePage, large);
    ExpectSameAsIcu(codePage, large + "\x82");
    std::wstring text;
    ASSERT_TRUE(DecodeCodePage(codePage, large, text, true));
    EXPECT_LT(text.size(), large.size());
  }
}

// Printable ASCII is read several bytes at a time: every byte after runs of every length, at the
// start of a text, in its middle and at the decoder's first step, with more text behind it or
// none. Bytes below 20 and 7F are not all their own characters in 932.
TEST(CodePageTable, EveryByteAfterPrintableRunsOfEveryLength) {
  for (const int codePage : {kCodePageShiftJis, kCodePageEucJp}) {
    std::string kana;
    ASSERT_TRUE(EncodeCodePage(codePage, L"ス", kana, true));
    for (const std::size_t lead : {0u, 1u, 5u, 1024u - 9u, 1024u - 3u}) {
      const std::string before = std::string(lead / 2, '~') + std::string(lead - lead / 2, ' ');
      for (std::size_t run = 0; run <= 17; ++run) {
        std::string printable;
        for (std::size_t k = 0; k < run; ++k) printable.push_back(static_cast<char>(0x20 + (k * 7 + run) % 0x5F));
        for (int b = 0; b < 256; ++b) {
          const std::string text = before + printable + static_cast<char>(b);
          ExpectSameAsIcu(codePage, text);
          ExpectSameAsIcu(codePage, text + kana + "<>12:34");
          ExpectSameAsIcu(codePage, text + "\xA1" + printable);
        }
      }
    }
  }
}

}  // namespace
