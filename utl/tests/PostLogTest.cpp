#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "utl/PostLog.h"
#include "testing/main/TempDir.h"

namespace post_log_test {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

utl::SystemTime Sample() {
  utl::SystemTime t;
  t.year = 2019;
  t.month = 2;
  t.day = 3;
  t.dayOfWeek = 0;
  t.hour = 4;
  t.minute = 5;
  t.second = 6;
  return t;
}

TEST(PostLog, EntryLinesEndInCrLf) {
  const std::wstring entry = utl::FormatPostLogEntry(Sample(), {L"板", L"スレ", L"http://h/t/1"}, L"", L"sage",
                                                     L"一行目\n二行目");
  EXPECT_EQ(entry, std::wstring(40, L'-') +
                       L"\r\n2019/02/03(Sun)04:05:06\r\n【板】スレ\r\nhttp://h/t/1\r\nName:\r\nMail:sage\r\n"
                       L"一行目\r\n二行目\r\n");
  // Without a board title only the thread's stands.
  const std::wstring bare = utl::FormatPostLogEntry(Sample(), {L"", L"スレ", L""}, L"n", L"", L"x");
  EXPECT_NE(bare.find(L"\r\nスレ\r\n\r\nName:n\r\nMail:\r\nx\r\n"), std::wstring::npos);
}

TEST(PostLog, RelativePathGoesUnderTheProgramFolderAndAppends) {
  qvl::testing::TempDir dir;
  const std::filesystem::path folder = dir.path();
  ASSERT_TRUE(utl::WritePostLog(folder, L"logs/new/log.txt", {L"b", L"t", L"u"}, L"", L"", L"one", Sample()));
  ASSERT_TRUE(utl::WritePostLog(folder, L"logs/new/log.txt", {L"b", L"t", L"u"}, L"", L"", L"two", Sample()));
  const std::string text = ReadAll(folder / "logs/new/log.txt");
  EXPECT_EQ(text.substr(0, 3), std::string("---"));  // no byte-order mark
  EXPECT_NE(text.find("one\r\n"), std::string::npos);
  EXPECT_NE(text.find("two\r\n"), std::string::npos);
  EXPECT_LT(text.find("one"), text.find("two"));
  // An absolute path is used as it is; a folder in the way of the file makes it fail quietly.
  const std::filesystem::path absolute = folder / "abs.txt";
  EXPECT_TRUE(utl::WritePostLog("/nonexistent", absolute.wstring(), {}, L"", L"", L"x", Sample()));
  EXPECT_TRUE(std::filesystem::exists(absolute));
  std::filesystem::create_directories(folder / "blocked");
  EXPECT_FALSE(utl::WritePostLog(folder, L"blocked", {}, L"", L"", L"x", Sample()));
}

}  // namespace
