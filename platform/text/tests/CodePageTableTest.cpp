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

}  // namespace
