/*
 * Checks how wide text and the native bytes of a path are turned into each other, with UTF-8 as
 * the meeting point. Valid text has to survive both directions, while bytes or code points that
 * are no Unicode come back as U+FFFD. The first three tests compare literals and touch no file;
 * the last goes through a real temporary directory.
 */
#include "platform/file/PathText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/main/TempDir.h"

namespace path_text_test {

namespace fs = std::filesystem;
using qvl::file::FromPath;
using qvl::file::FromPathExact;
using qvl::file::ToPath;

TEST(PathTextTest, WideTextAndPathBytesMeetAsUtf8) {
  struct Case {
    const char* what;
    std::wstring text;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"ascii", L"clip.flv", "clip.flv"},
      {"japanese", L"日本語.flv", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.flv"},
      {"mixed folders", L"/tmp/テスト/番組/a1.flv", "/tmp/\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/\xE7\x95\xAA\xE7\xB5\x84/a1.flv"},
      {"half-width kana and full-width digits", L"ﾃｽﾄ１２", "\xEF\xBE\x83\xEF\xBD\xBD\xEF\xBE\x84\xEF\xBC\x91\xEF\xBC\x92"},
      {"beyond the basic plane", L"\U0001F600.png", "\xF0\x9F\x98\x80.png"},
      {"empty", L"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToPath(c.text).native(), c.bytes) << c.what;
    EXPECT_EQ(FromPath(fs::path(c.bytes)), c.text) << c.what;
    EXPECT_EQ(FromPathExact(fs::path(c.bytes)), c.text) << c.what;
  }
}

TEST(PathTextTest, ANameThatIsNotUtf8IsShownSubstitutedAndNeverTakenAsExact) {
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring shown;
  };
  // In the first row 93, FA and 96 give one U+FFFD each, while 7B is plain ASCII and stays as the
  // brace. The cut sequence E6 97 gives a single U+FFFD for its two bytes.
  const std::vector<Case> cases = {
      {"shift_jis", "\x93\xFA\x96\x7B.flv", L"\uFFFD\uFFFD\uFFFD{.flv"},
      {"truncated sequence", "a\xE6\x97", L"a\uFFFD"},
      {"stray continuation", "\x80/b", L"\uFFFD/b"},
      {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromPath(fs::path(c.bytes)), c.shown) << c.what;
    // FromPath yields text for these names too, so the empty result here is what tells a caller
    // that the text would not lead back to the file.
    EXPECT_FALSE(FromPathExact(fs::path(c.bytes))) << c.what;
  }
}

TEST(PathTextTest, TextThatIsNoUnicodeBecomesTheReplacementCharacter) {
  // A lone surrogate and the first value past U+10FFFF, given as numbers because a literal cannot
  // hold them. Each becomes EF BF BD.
  const std::wstring text = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)};
  EXPECT_EQ(ToPath(text).native(), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(PathTextTest, AJapaneseFileMadeFromTextIsListedUnderTheSameText) {
  qvl::testing::TempDir dir;
  const std::wstring folder = FromPath(dir.path()) + L"/テスト/番組";
  fs::create_directories(ToPath(folder));
  std::ofstream(ToPath(folder + L"/日本語.flv")) << "FLV";
  std::vector<std::wstring> names;
  // The iterator puts the folder it was given in front of each name, so the full path is compared.
  for (const auto& entry : fs::directory_iterator(ToPath(folder))) names.push_back(FromPath(entry.path()));
  EXPECT_EQ(names, std::vector<std::wstring>{folder + L"/日本語.flv"});
  EXPECT_EQ(FromPath(ToPath(folder).filename()), L"番組");
}

}  // namespace path_text_test
