/*
 * Checks that LoadThreadSkin fills a ThreadSkin from two folders below skin, one for the thread
 * and one for the popup. The fixture writes a complete set of files, and tests then take some
 * away. Either all five texts come out, or the header holds an error page and the other four are
 * empty.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "utl/ThreadSkin.h"
#include "testing/main/TempDir.h"

namespace thread_skin_test {

// Compared as a whole with what the loader produces, so a change of its wording has to be made
// here too.
const std::wstring kThreadError =
    L"スレッドスキンファイルの読み込みに失敗しました<br>以下のファイルが必要です<br>Header.html<br>Res.html<br><br>";
const std::wstring kPopupError =
    L"ポップアップスキンファイルの読み込みに失敗しました<br>以下のファイルが必要です<br>PopupHeader.html<br>PopupRes.html<br><br>";
const std::wstring kOpen = L"<html><head></head><body bgcolor=\"#f0f0f0\">";
const std::wstring kClose = L"</body></head></html>";

struct ThreadSkinFiles : ::testing::Test {
  qvl::testing::TempDir dir;
  void Write(const std::string& folder, const std::string& name, const std::string& text) {
    // The folder is created on each write, so a test can name a new skin folder without preparing
    // it.
    std::filesystem::create_directories(dir.path() / "skin" / folder);
    std::ofstream(dir.path() / "skin" / folder / name, std::ios::binary) << text;
  }
  void WriteAll() {
    Write("chat", "Header.html", "<html>ヘッダ");
    // Holds the class forms that matter: "new" alone, 'new-name' in single quotes with blanks
    // round the equals sign, and renew and news, which merely contain the word.
    Write("chat", "Res.html", "<div class=\"new\">x</div><span id=a class = 'new-name'>n</span><p class=\"renew\"><p class=\"news\">");
    Write("default", "PopupHeader.html", "ph");
    Write("default", "PopupRes.html", "pr");
  }
  utl::ThreadSkin Load() {
    utl::ThreadSkin s;
    // Left over from an earlier load, as it were. The loader has to overwrite or clear it, which
    // the check for empty texts relies on.
    s.popupRes = L"stale";
    utl::LoadThreadSkin(s, dir.path(), L"chat", L"default");
    return s;
  }
};

TEST_F(ThreadSkinFiles, ReadsAllFiveTextsAndEmptiesNewClasses) {
  WriteAll();
  const auto s = Load();
  EXPECT_EQ(s.header, L"<html>ヘッダ");
  EXPECT_EQ(s.resNew, L"<div class=\"new\">x</div><span id=a class = 'new-name'>n</span><p class=\"renew\"><p class=\"news\">");
  // resNew keeps the file as it is, and res is the copy for posts that are not new: "new" becomes
  // empty and 'new-name' becomes 'name', while renew and news stay.
  EXPECT_EQ(s.res, L"<div class=\"\">x</div><span id=a class = 'name'>n</span><p class=\"renew\"><p class=\"news\">");
  EXPECT_EQ(s.popupHeader, L"ph");
  EXPECT_EQ(s.popupRes, L"pr");
}

TEST_F(ThreadSkinFiles, MissingFilesGiveTheErrorPage) {
  struct Case {
    std::vector<std::string> remove;
    std::wstring errors;
  };
  const std::vector<Case> cases = {
      {{"chat/Res.html"}, kThreadError},
      {{"default/PopupHeader.html", "default/PopupRes.html"}, kPopupError},
      {{"chat/Header.html", "default/PopupRes.html"}, kThreadError + kPopupError},
  };
  for (const auto& c : cases) {
    // Restores what the case before removed, so each case lacks only its own files.
    WriteAll();
    for (const auto& f : c.remove) std::filesystem::remove(dir.path() / "skin" / f);
    const auto s = Load();
    // The thread message comes before the popup message when both skins fail, inside one page.
    EXPECT_EQ(s.header, kOpen + c.errors + kClose);
    // One missing file empties the texts that could be read as well, so a half-loaded skin never
    // comes out.
    EXPECT_TRUE(s.res.empty() && s.resNew.empty() && s.popupHeader.empty() && s.popupRes.empty());
  }
}

TEST_F(ThreadSkinFiles, JapaneseProgramFolderAndSkinNames) {
  const std::filesystem::path program = dir.path() / "テスト" / "番組";
  // The narrow names go to disk as UTF-8 bytes, and the wide skin names passed below must lead to
  // the same folders.
  for (const auto& [folder, name, text] : {std::tuple{"和風", "Header.html", "<html>和"}, std::tuple{"和風", "Res.html", "r"},
                                           std::tuple{"ポップ", "PopupHeader.html", "ph"},
                                           std::tuple{"ポップ", "PopupRes.html", "pr"}}) {
    std::filesystem::create_directories(program / "skin" / folder);
    std::ofstream(program / "skin" / folder / name, std::ios::binary) << text;
  }
  utl::ThreadSkin s;
  utl::LoadThreadSkin(s, program, L"和風", L"ポップ");
  EXPECT_EQ(s.header, L"<html>和");
  EXPECT_EQ(s.popupRes, L"pr");
}

}  // namespace
