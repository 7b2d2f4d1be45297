#include <gtest/gtest.h>

#include <cwctype>

TEST(LocaleTest, GlobalLocaleIsUtf8) {
  // The test main sets it; wide classification must know Japanese letters.
  EXPECT_TRUE(std::iswalpha(L'\u30A2'));
}
