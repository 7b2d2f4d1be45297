#include "platform/text/WidthFold.h"

#include <gtest/gtest.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"

namespace width_fold_test {

using namespace qvl::text;

TEST(WidthFoldTest, FoldsTheWindowsHalfWidthSet) {
  struct Case {
    std::wstring text;
    std::wstring folded;
  };
  const std::vector<Case> cases = {
      {L"ＦＬＶ", L"FLV"},
      {L"ＡｂＣ１２３", L"AbC123"},
      {L"（ａ）［＊］＼～", L"(a)[*]\\~"},
      {L"ピアキャスト\u3000ガヴ", L"ﾋﾟｱｷｬｽﾄ ｶﾞｳﾞ"},
      {L"ヷヺ", L"ﾜﾞｦﾞ"},
      {L"ヮヰヱヵヶヸヹ", L"ヮヰヱヵヶヸヹ"},  // no half-width forms
      {L"「テスト」、。・ー゛゜", L"｢ﾃｽﾄ｣､｡･ｰﾞﾟ"},
      {L"￥１００", L"\\100"},
      {L"￠￡￢￣￤￦", L"\u00A2\u00A3\u00AC\u00AF\u00A6\u20A9"},
      {L"ひらがな漢字", L"ひらがな漢字"},
      {L"‘Let’s’ “go”", L"`Let's' \"go\""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldToHalfWidth(c.text), c.folded) << ToUtf8(c.text);
    std::wstring inPlace = c.text;
    const std::size_t written = FoldToHalfWidthInPlace(inPlace);
    EXPECT_EQ(inPlace, c.folded);
    EXPECT_EQ(written, c.folded == c.text ? 0u : c.folded.size());
    // Into a buffer that held a longer fold before: the fold, or the buffer untouched.
    std::wstring into = L"ﾋﾟｱｷｬｽﾄ ｶﾞｳﾞ and more";
    const std::wstring before = into;
    const bool folded = FoldToHalfWidthInto(c.text, into);
    EXPECT_EQ(folded, c.folded != c.text) << ToUtf8(c.text);
    EXPECT_EQ(into, folded ? c.folded : before) << ToUtf8(c.text);
  }
}

// ICU's "Fullwidth-Halfwidth" transform of a text.
class IcuFold {
 public:
  IcuFold() {
    UErrorCode status = U_ZERO_ERROR;
    transform_.reset(
        icu::Transliterator::createInstance("Fullwidth-Halfwidth", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) transform_.reset();
  }
  bool ok() const { return transform_ != nullptr; }
  std::wstring operator()(const std::wstring& text) const {
    const std::u16string units = ToUtf16(text);
    icu::UnicodeString s(reinterpret_cast<const UChar*>(units.data()),
                         static_cast<int32_t>(units.size()));
    transform_->transliterate(s);
    return FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(s.getBuffer()),
                                         static_cast<std::size_t>(s.length())));
  }

 private:
  std::unique_ptr<icu::Transliterator> transform_;
};

// The code points where we differ from ICU on purpose.
bool IsIntendedDifference(char32_t c) {
  // ICU folds conjoining jamo to half-width compatibility jamo; Windows folds the
  // compatibility jamo themselves, and conjoining jamo stay (they build syllables).
  if (c >= 0x1100 && c <= 0x11FF) return true;
  if (c >= 0x3131 && c <= 0x3164) return true;
  switch (c) {
    // ICU folds arrows and shapes to their rarely used half-width forms; Windows keeps them.
    case 0x2190: case 0x2191: case 0x2192: case 0x2193: case 0x2502: case 0x25A0: case 0x25CB:
    // Curly quotes and the spacing sound marks fold as Windows does; ICU keeps them.
    case 0x2018: case 0x2019: case 0x201C: case 0x201D: case 0x309B: case 0x309C:
    // ￥ folds to the backslash (CP932's half-width yen) instead of U+00A5.
    case 0xFFE5:
      return true;
    default:
      return false;
  }
}

TEST(WidthFoldTest, AgreesWithIcuOverTheBmpExceptWhereListed) {
  const IcuFold icu;
  ASSERT_TRUE(icu.ok());
  int differences = 0;
  int intended = 0;
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::wstring expected = icu(std::wstring(1, static_cast<wchar_t>(c)));
    const std::wstring ours = FoldToHalfWidth(std::wstring(1, static_cast<wchar_t>(c)));
    if (ours == expected) {
      EXPECT_FALSE(IsIntendedDifference(c) && !(c >= 0x1100 && c <= 0x11FF))
          << "listed but equal: U+" << std::hex << static_cast<unsigned>(c);
      continue;
    }
    if (IsIntendedDifference(c)) {
      ++intended;
      continue;
    }
    if (++differences <= 20) ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(intended, 100);
}

TEST(WidthFoldTest, AgreesWithIcuOnMixedText) {
  const IcuFold icu;
  ASSERT_TRUE(icu.ok());
  const std::wstring text = L"【ＰｅｅｒＣａｓｔ】ゲーム実況　パート２　ヴァイオリン（生）";
  const std::wstring expected = icu(text);
  EXPECT_EQ(FoldToHalfWidth(text), expected);
}

}  // namespace
