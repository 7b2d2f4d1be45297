/*
 * Checks the text of a post log entry and where WritePostLog puts it. Sample supplies one fixed
 * time, so the entry can be compared letter by letter. The file tests write below a temporary
 * folder and read the bytes back with ReadAll, which shows the line ends and the encoding as they
 * are on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/file/PathText.h"
#include "utl/PostLog.h"
#include "testing/main/TempDir.h"

namespace post_log_test {

std::string ReadAll(const std::filesystem::path& path) {
  // Binary mode keeps each CR LF as two bytes, which the searches below depend on.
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
  // 0 is Sunday, which the entry prints as (Sun). The weekday is a field of its own here, so it
  // has to be changed together with the date.
  t.dayOfWeek = 0;
  t.hour = 4;
  t.minute = 5;
  t.second = 6;
  return t;
}

TEST(PostLog, EntryLinesEndInCrLf) {
  // The name is empty and the body uses bare LF. The entry must keep an empty "Name:" line and
  // turn each break of the body into CR LF.
  const std::wstring entry = utl::FormatPostLogEntry(Sample(), {L"板", L"スレ", L"http://h/t/1"}, L"", L"sage",
                                                     L"一行目\n二行目");
  EXPECT_EQ(entry, std::wstring(40, L'-') +
                       L"\r\n2019/02/03(Sun)04:05:06\r\n【板】スレ\r\nhttp://h/t/1\r\nName:\r\nMail:sage\r\n"
                       L"一行目\r\n二行目\r\n");
  // Without a board title only the thread's stands.
  const std::wstring bare = utl::FormatPostLogEntry(Sample(), {L"", L"スレ", L""}, L"n", L"", L"x");
  // The empty address keeps its line too, hence the two breaks after the thread title.
  EXPECT_NE(bare.find(L"\r\nスレ\r\n\r\nName:n\r\nMail:\r\nx\r\n"), std::wstring::npos);
}

TEST(PostLog, RelativePathGoesUnderTheProgramFolderAndAppends) {
  qvl::testing::TempDir dir;
  const std::filesystem::path folder = dir.path();
  // Neither logs nor logs/new exists yet, so the first call has to create both. The second must
  // add to the file and not replace it.
  ASSERT_TRUE(utl::WritePostLog(folder, L"logs/new/log.txt", {L"b", L"t", L"u"}, L"", L"", L"one", Sample()));
  ASSERT_TRUE(utl::WritePostLog(folder, L"logs/new/log.txt", {L"b", L"t", L"u"}, L"", L"", L"two", Sample()));
  const std::string text = ReadAll(folder / "logs/new/log.txt");
  EXPECT_EQ(text.substr(0, 3), std::string("---"));  // no byte-order mark
  EXPECT_NE(text.find("one\r\n"), std::string::npos);
  EXPECT_NE(text.find("two\r\n"), std::string::npos);
  EXPECT_LT(text.find("one"), text.find("two"));
  // An absolute path is used as it is; a folder in the way of the file makes it fail quietly.
  const std::filesystem::path absolute = folder / "abs.txt";
  // The program folder does not exist, so this succeeds only if the absolute setting is used
  // without it.
  EXPECT_TRUE(utl::WritePostLog("/nonexistent", qvl::file::FromPath(absolute), {}, L"", L"", L"x", Sample()));
  EXPECT_TRUE(std::filesystem::exists(absolute));
  std::filesystem::create_directories(folder / "blocked");
  // The name is taken by a folder, so the file cannot be opened and the result is false.
  EXPECT_FALSE(utl::WritePostLog(folder, L"blocked", {}, L"", L"", L"x", Sample()));
}

TEST(PostLog, JapaneseFoldersAndNamesAreWrittenWhereTheyPoint) {
  qvl::testing::TempDir dir;
  using qvl::file::ToPath;
  struct Case {
    const char* what;
    std::filesystem::path programFolder;
    std::wstring setting;
    // The place where the entry must turn up, built without WritePostLog so that a wrongly joined
    // path cannot agree with itself.
    std::filesystem::path file;
  };
  // A program folder whose name is not UTF-8 is never taken through text, so it still works.
  const std::filesystem::path shiftJis = dir.path() / "\x93\xFA\x96\x7B";
  const std::vector<Case> cases = {
      {"japanese program folder", dir.path() / ToPath(L"テスト/番組"), L"log.txt",
       dir.path() / ToPath(L"テスト/番組/log.txt")},
      {"japanese log name", dir.path() / ToPath(L"番組"), L"ログ/書き込み.txt", dir.path() / ToPath(L"番組/ログ/書き込み.txt")},
      {"rooted setting", dir.path() / ToPath(L"番組"), L"\\ログ.txt", dir.path() / ToPath(L"番組/ログ.txt")},
      {"absolute japanese path", "/nonexistent", qvl::file::FromPath(dir.path()) + L"/絶対/ログ.txt",
       dir.path() / ToPath(L"絶対/ログ.txt")},
      {"program folder not in utf-8", shiftJis, L"ログ.txt", shiftJis / ToPath(L"ログ.txt")},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(utl::WritePostLog(c.programFolder, c.setting, {L"板", L"スレ", L"u"}, L"名無し", L"sage", L"本文", Sample()))
        << c.what;
    // The body is searched as UTF-8 bytes followed by CR LF, which checks the encoding of the
    // contents apart from that of the path.
    EXPECT_NE(ReadAll(c.file).find("\xE6\x9C\xAC\xE6\x96\x87\r\n"), std::string::npos) << c.what;  // 本文
  }
}

}  // namespace
