#include <gtest/gtest.h>

#include <algorithm>

#include "utl/Mlang.h"
#include "utl/TextUtility.h"

namespace mlang_test {

TEST(Mlang, RoundTripsThroughBothCodePages) {
  const std::wstring texts[] = {L"～", L"－", L"∥", L"①", L"㈱", L"髙", L"ｽﾚｯﾄﾞ", L"スレッド"};
  for (int cp : {932, 51932}) {
    for (const auto& t : texts) {
      const std::string bytes = Mlang::GetInstance().FromWide(t, cp);
      ASSERT_FALSE(bytes.empty()) << cp;
      EXPECT_EQ(Mlang::GetInstance().ToWide(bytes, cp), t) << cp;
    }
  }
}

TEST(Mlang, EncodesThePostButtonTextPerBoardKind) {
  EXPECT_EQ(utl::UrlEncode(Mlang::GetInstance().FromWide(L"書き込む", 932)), "%8F%91%82%AB%8D%9E%82%DE");
  EXPECT_EQ(utl::UrlEncode(Mlang::GetInstance().FromWide(L"書き込む", 51932)), "%BD%F1%A4%AD%B9%FE%A4%E0");
}

TEST(Mlang, KnownBytesDecode) {
  EXPECT_EQ(Mlang::GetInstance().ToWide(std::string("\x83\x58\x83\x8C\x83\x62\x83\x68"), 932), L"スレッド");
  EXPECT_EQ(Mlang::GetInstance().ToWide(std::string("\xA5\xB9\xA5\xEC\xA5\xC3\xA5\xC9"), 51932), L"スレッド");
  EXPECT_EQ(Mlang::GetInstance().ToWide(std::string("abc"), 65001), L"abc");
}

TEST(Mlang, NeverEmptyForNonEmptyInput) {
  // An invalid lead byte and a zero byte: the rest of the text survives.
  const std::string bytes("a\x81" "b\0c", 5);
  const std::wstring text = Mlang::GetInstance().ToWide(bytes, 932);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.front(), L'a');
  EXPECT_EQ(text.back(), L'c');
  EXPECT_NE(text.find(L'\uFFFD'), std::wstring::npos);
  EXPECT_EQ(text.find(L'\0'), std::wstring::npos);
  EXPECT_TRUE(Mlang::GetInstance().ToWide(std::string(), 932).empty());
  EXPECT_TRUE(Mlang::GetInstance().ToWide(std::string("abc"), 12345).empty());  // unknown page
}

// Zero bytes anywhere, after a lead byte too, in every code page: none leaves a NUL, the rest
// of the text stays, and bytes that only stand for zero (an overlong UTF-8 form) give none.
TEST(Mlang, NoZeroCharacterEverComesThrough) {
  const struct {
    int codePage;
    std::string bytes;
    std::size_t replaced;  // U+FFFD in the text at the least
  } cases[] = {
      {932, std::string("\0\x83\x58\0", 4), 2},
      {932, std::string("\x83\0\x83\x58", 4), 2},
      {51932, std::string("\xA5\0\xA5\xB9\0", 5), 3},
      {65001, std::string("a\0\xE3\x82\0", 5), 3},
      {65001, std::string("\xC0\x80\xE0\x80\x80", 5), 2},
  };
  for (const auto& c : cases) {
    const std::wstring text = Mlang::GetInstance().ToWide(c.bytes, c.codePage);
    EXPECT_EQ(text.find(L'\0'), std::wstring::npos) << c.codePage;
    EXPECT_GE(static_cast<std::size_t>(std::count(text.begin(), text.end(), L'\uFFFD')), c.replaced) << c.codePage;
  }
}

}  // namespace
