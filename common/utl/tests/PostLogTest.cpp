/*
 * Writes posts into a throwaway directory and compares the file byte for byte with the expected
 * text, then checks that a path which cannot be opened as a file gives false.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/utl/PostLog.h"
#include "testing/main/TempDir.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps CR LF as it is on disk; text mode on Windows would hide a wrong line ending.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PostLog, AppendsOneEntryPerPostInUtf8WithCrLf) {
  qvl::testing::TempDir dir;
  utl::SystemTime time;
  time.year = 2024;
  time.month = 9;
  time.day = 10;
  time.dayOfWeek = 2;
  time.hour = 7;
  time.minute = 5;
  time.second = 3;
  const utl::PostLogPlace place{L"テスト板", L"スレ", L"http://127.0.0.1/test/read.cgi/b/1/"};
  // The test does not create `logs`, and the LF inside the message must come out as CR LF.
  ASSERT_TRUE(utl::WritePostLog(dir.path(), L"logs/post.txt", place, L"名無し", L"sage", L"一行目\n二行目", time));
  // Same file again, so this entry must follow the first; an empty board name drops the 【】 pair,
  // while an empty mail keeps its line.
  ASSERT_TRUE(utl::WritePostLog(dir.path(), L"logs/post.txt", {L"", L"t", L"u"}, L"n", L"", L"m", time));
  const std::string text = ReadFile(dir / "logs/post.txt");
  const std::string first = std::string(40, '-') +
                            "\r\n2024/09/10(Tue)07:05:03\r\n【テスト板】スレ\r\nhttp://127.0.0.1/test/read.cgi/b/1/\r\n"
                            "Name:名無し\r\nMail:sage\r\n一行目\r\n二行目\r\n";
  const std::string second = std::string(40, '-') + "\r\n2024/09/10(Tue)07:05:03\r\nt\r\nu\r\nName:n\r\nMail:\r\nm\r\n";
  EXPECT_EQ(text, first + second);
}

TEST(PostLog, AFileThatCannotBeOpenedIsSkipped) {
  qvl::testing::TempDir dir;
  // A directory of that name makes opening the file fail.
  std::filesystem::create_directories(dir / "taken");
  EXPECT_FALSE(utl::WritePostLog(dir.path(), L"taken", {}, L"n", L"m", L"x"));
  EXPECT_FALSE(utl::WritePostLog(dir.path(), L"", {}, L"n", L"m", L"x"));
}

}  // namespace
