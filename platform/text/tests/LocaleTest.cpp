#include "platform/text/Locale.h"

#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <cwctype>
#include <locale>
#include <string>

TEST(LocaleTest, GlobalLocaleIsUtf8) {
  // The test main sets it; wide classification must know Japanese letters.
  EXPECT_TRUE(std::iswalpha(L'\u30A2'));
}

TEST(LocaleTest, SetAgainAfterTheApplicationObjectTookTheEnvironmentsCLocale) {
  // As QApplication does when LANG is unset: the C locale becomes plain "C".
  std::setlocale(LC_ALL, "C");
  EXPECT_FALSE(std::iswalpha(L'\u30A2'));
  qvl::text::InitGlobalLocale();
  EXPECT_EQ(std::string(nl_langinfo(CODESET)), "UTF-8");
  EXPECT_TRUE(std::iswalpha(L'\u30A2'));
  EXPECT_NE(std::locale().name().find("UTF-8"), std::string::npos) << std::locale().name();
}
