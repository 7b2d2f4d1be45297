/*
 * Tests the settings dialog's pages that edit a list: players, tools, yellow pages and blocked
 * hosts. Open loads the settings into the pages, which work on copies; Close(true) writes these
 * back and Close(false) drops them. Controls are addressed by their numeric ids, and editing one
 * changes the selected entry and its row at once. Where a page would ask the user, the test
 * supplies patternAnswer, fileAnswer, colorAnswer or menuChoice, and asked records what the page
 * passed along. The fixture's settings must therefore be filled before Open and read after Close.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>

#include "platform/ui/MenuTable.h"
#include "recorder/lists/CustomListCtrl.h"
#include "recorder/dialogs/tests/ConfigTestFixture.h"

namespace {

// Adds list helpers to ConfigTest; rows are read from the shown list, not from the data behind it,
// so a page that forgets to refresh its list is noticed.
class ListPagesTest : public ConfigTest {
protected:
  static std::wstring Cell(const ConfigListPage& page, int row, int column) {
    return page.ListView()->GetItemText(row, column);
  }
  static bool CheckShown(const ConfigListPage& page, int row) {
    return page.ListView()->stateImage(row) == CCustomListCtrl::kStateChecked;
  }
  // A click on the row's check box.
  static void ToggleCheck(ConfigListPage& page, int row) { page.ListView()->onClick(row, 0, true); }
  // Paths end in the player's number, which PlayerPaths reads back. Use at most ten, as only one
  // digit survives there.
  void AddPlayers(int n) {
    for (int k = 0; k < n; ++k)
      settings.players.Add(1, 0, 0, 1, L"FLV", L"/usr/bin/p" + std::to_wstring(k), L"\"$x\"");
  }
  // Reduces the order of the list to a string of the paths' last characters: p1, p0, p2 gives 102.
  // Each path must be non-empty, or there is no last character to take.
  std::wstring PlayerPaths(const CPlayerList& list) {
    std::wstring all;
    for (int i = 0; i < list.GetCount(); ++i) {
      std::wstring path;
      list.GetPath(i, path);
      all += path.substr(path.size() - 1);
    }
    return all;
  }
};

TEST_F(ListPagesTest, FirstPlayerAddedToAnEmptyListStaysUnselected) {
  Open();
  auto& page = dialog.playerPage;
  EXPECT_EQ(page.EntryCount(), 0);
  // These controls edit the selected entry, so they are off while there is none.
  for (int id : {1255, 1028, 1257, 1137, 1262, 1394, 1263, 1474}) EXPECT_FALSE(Enabled(page, id)) << id;
  EXPECT_TRUE(Enabled(page, 1170));
  Click(page, 1055);
  EXPECT_EQ(page.EntryCount(), 1);
  // The entry exists but is not selected, so its controls stay off until the row is picked.
  EXPECT_EQ(page.Selected(), -1);
  EXPECT_FALSE(Enabled(page, 1257));
  page.SelectEntry(0);  // the user clicks the row
  EXPECT_TRUE(Enabled(page, 1257));
  EXPECT_EQ(TextOf(page, 1257), L"\"$x\" \"$0\" \"$3\"");
  EXPECT_TRUE(Checked(page, 1474));
  Click(page, 1055);  // a second one is selected at once
  EXPECT_EQ(page.Selected(), 1);
  Close(true);
  EXPECT_EQ(settings.players.GetCount(), 2);
  EXPECT_EQ(settings.players.GetVerify(0), 1);
}

TEST_F(ListPagesTest, DeleteSelectsTheSameIndexOrNothingAfterTheLast) {
  AddPlayers(3);
  Open();
  auto& page = dialog.playerPage;
  EXPECT_EQ(page.Selected(), 0);
  EXPECT_EQ(TextOf(page, 1028), L"/usr/bin/p0");
  // p0 goes, p1 moves up to index 0, and the controls must show it although the selected index has
  // not changed.
  Click(page, 1057);
  EXPECT_EQ(page.Selected(), 0);
  EXPECT_EQ(TextOf(page, 1028), L"/usr/bin/p1");
  // Now p1 and p2 are left, and index 1 is the last. Deleting it leaves no row at that index and
  // so no selection.
  page.SelectEntry(1);
  Click(page, 1057);  // the last one
  EXPECT_EQ(page.Selected(), -1);
  for (int id : {1255, 1028, 1257, 1474}) EXPECT_FALSE(Enabled(page, id)) << id;
  EXPECT_EQ(PlayerPaths(page.players), L"1");
  page.SelectEntry(0);
  Click(page, 1057);  // the only one: all eight off, verify included
  EXPECT_FALSE(Enabled(page, 1474));
  Close(true);
  EXPECT_EQ(settings.players.GetCount(), 0);
}

// The order runs 012, 0121 after the copy of row 1, 1021 after moving the first down, and 1012
// after moving the copy up. Moves beyond either end change neither order nor selection.
TEST_F(ListPagesTest, DuplicateAppendsAndMovesStopAtTheEnds) {
  AddPlayers(3);
  Open();
  auto& page = dialog.playerPage;
  page.SelectEntry(1);
  Click(page, 1074);
  EXPECT_EQ(PlayerPaths(page.players), L"0121");
  EXPECT_EQ(page.Selected(), 3);
  page.SelectEntry(0);
  Click(page, 1058);  // ↑ on the first
  EXPECT_EQ(page.Selected(), 0);
  Click(page, 1059);
  EXPECT_EQ(PlayerPaths(page.players), L"1021");
  EXPECT_EQ(page.Selected(), 1);
  page.SelectEntry(3);
  Click(page, 1059);  // ↓ on the last
  EXPECT_EQ(PlayerPaths(page.players), L"1021");
  Click(page, 1058);
  EXPECT_EQ(PlayerPaths(page.players), L"1012");
  EXPECT_EQ(page.Selected(), 2);
  Close(true);
  EXPECT_EQ(PlayerPaths(settings.players), L"1012");
}

TEST_F(ListPagesTest, EntryControlsWriteTheSelectedPlayerAtOnce) {
  AddPlayers(2);
  Open();
  auto& page = dialog.playerPage;
  page.SelectEntry(1);
  Type(page, 1255, L"MKV");
  Click(page, 1263);
  Click(page, 1474);
  // Read before Close: the row follows the typing at once.
  EXPECT_EQ(Cell(page, 1, 3), L"MKV");
  Click(page, 1394);  // browser: no path to choose
  EXPECT_FALSE(Enabled(page, 1028));
  EXPECT_FALSE(Enabled(page, 1137));
  EXPECT_EQ(Cell(page, 1, 1), L"Webブラウザで開く");
  // Row 1 is selected while row 0 is switched, so the check box must act on the clicked row and
  // not on the selected one.
  ToggleCheck(page, 0);
  EXPECT_FALSE(CheckShown(page, 0));
  patternAnswer = L"WMV|FLV";
  Click(page, 1170);
  // The request holds the editor's title and the pattern it was given, which is the type typed
  // above.
  EXPECT_EQ(asked.back(), L"検索文字列エディタ|MKV");
  fileAnswer = L"/usr/bin/mpv";
  // Player 1 opens in the browser and has its path controls off, so the file is chosen for player
  // 0.
  page.SelectEntry(0);
  Click(page, 1137);
  EXPECT_EQ(asked.back(), L"プレイヤー (*.exe)|*.exe|すべてのファイル (*.*)|*.*||");
  Close(true);
  CPlayerList& players = settings.players;
  std::wstring type, path;
  players.GetType(1, type);
  players.GetPath(0, path);
  EXPECT_EQ(type, L"WMV|FLV");
  EXPECT_EQ(path, L"/usr/bin/mpv");
  // The three option clicks were made with player 1 selected, and each flipped one of its flags.
  EXPECT_EQ(players.GetConnect(1), 1);
  EXPECT_EQ(players.GetVerify(1), 0);
  EXPECT_EQ(players.GetBrowser(1), 1);
  EXPECT_EQ(players.GetEnabled(0), 0);
}

TEST_F(ListPagesTest, DefaultPlayersAndTheAutoStartLimit) {
  // One more than the largest choice; the page opens with 1 selected instead.
  settings.playerAutoMax = 11;
  Open();
  auto& page = dialog.playerPage;
  QComboBox& limit = *page.Control<QComboBox>(1165);
  ASSERT_EQ(limit.count(), 11);
  for (int n = 0; n <= 10; ++n) EXPECT_EQ(limit.itemText(n), QString::number(n));
  EXPECT_EQ(limit.currentIndex(), 1);
  Click(page, 1433);
  EXPECT_EQ(page.EntryCount(), 4);
  // Adding several entries selects the last of them.
  EXPECT_EQ(page.Selected(), 3);
  EXPECT_EQ(Cell(page, 3, 1), L"Webブラウザで開く");
  limit.setCurrentIndex(10);
  Close(true);
  EXPECT_EQ(settings.playerAutoMax, 10);
  EXPECT_EQ(settings.players.GetCount(), 4);
}

TEST_F(ListPagesTest, CodeMenuInsertsAtTheCaret) {
  settings.tools.Add(1, 0, 0, L"ツール", L"/usr/bin/t", L"\"$x\" --title=X");
  Open();
  auto& page = dialog.toolPage;
  QLineEdit& arguments = *page.Control<QLineEdit>(1257);
  // Position 13 follows the four characters of the quoted $x, the space and the eight of --title=.
  arguments.setSelection(13, 1);  // the "X"
  menuChoice = [](QMenu& menu) { qvl::ui::FindMenuAction(menu, 33108)->trigger(); };  // "$3"
  Click(page, 1262);
  EXPECT_EQ(TextOf(page, 1257), L"\"$x\" --title=$3");
  // The selected character made way for two, so the caret moves from 13 to 15.
  EXPECT_EQ(arguments.cursorPosition(), 15);
  menuChoice = [](QMenu& menu) { qvl::ui::FindMenuAction(menu, 33131)->trigger(); };  // "$$"
  arguments.setCursorPosition(0);
  // Without a selection the code is inserted at the caret, and the rest of the arguments shifts
  // right.
  Click(page, 1262);
  EXPECT_EQ(TextOf(page, 1257), L"$$\"$x\" --title=$3");
  EXPECT_EQ(arguments.cursorPosition(), 2);
  menuChoice = nullptr;  // a menu closed without a choice
  Click(page, 1262);
  Close(true);
  std::wstring stored;
  settings.tools.GetArguments(0, stored);
  EXPECT_EQ(stored, L"$$\"$x\" --title=$3");
}

TEST_F(ListPagesTest, ToolPageAddNamesTheToolAndShowsItsColumns) {
  // Opens in the browser, so column 2 says that in place of a path and the path control is off.
  settings.tools.Add(1, 1, 0, L"検索", L"", L"http://search/?q=$0");
  Open();
  auto& page = dialog.toolPage;
  EXPECT_EQ(Cell(page, 0, 1), L"検索");
  EXPECT_EQ(Cell(page, 0, 2), L"Webブラウザで開く");
  EXPECT_EQ(Cell(page, 0, 3), L"http://search/?q=$0");
  EXPECT_FALSE(Enabled(page, 1028));
  Click(page, 1055);
  // The list already had an entry, so the new one is selected at once and can be typed into.
  EXPECT_EQ(page.Selected(), 1);
  EXPECT_EQ(TextOf(page, 1073), L"ツール");
  EXPECT_TRUE(Enabled(page, 1028));
  Type(page, 1073, L"録画一覧");
  Close(true);
  std::wstring name;
  settings.tools.GetName(1, name);
  EXPECT_EQ(name, L"録画一覧");
  EXPECT_EQ(settings.tools.GetEnabled(1), 1);
}

// Unlike players, the first yellow page is selected as soon as it is added. Names and URLs stay as
// typed while the dialog is open; they are completed on closing.
TEST_F(ListPagesTest, YellowPageAddSelectsAtOnceAndClosingTidiesNamesAndUrls) {
  Open();
  auto& page = dialog.ypPage;
  for (int id : {1026, 1027, 1383, 1029, 1391, 1180, 1181}) EXPECT_FALSE(Enabled(page, id)) << id;
  Click(page, 1022);
  EXPECT_EQ(page.Selected(), 0);
  EXPECT_TRUE(Enabled(page, 1026));
  EXPECT_EQ(TextOf(page, 1027), L"http://");
  EXPECT_EQ(Cell(page, 0, 4), L"○");
  EXPECT_EQ(Cell(page, 0, 5), L"○");
  EXPECT_TRUE(CheckShown(page, 0));
  Click(page, 1391);  // out of the all tab
  EXPECT_EQ(Cell(page, 0, 5), L"×");
  Type(page, 1026, L"");
  Type(page, 1027, L"http://yp.example.jp/sub");
  // Duplicates the entry, with its empty name and the flag just cleared.
  Click(page, 1409);
  page.SelectEntry(1);
  Type(page, 1027, L"http://yp.example.jp/");
  Click(page, 1022);
  page.SelectEntry(2);
  Type(page, 1027, L"yp.example.jp");
  Close(true);
  struct Want {
    const wchar_t* name;
    // An empty name becomes YP. A missing final slash is added to the first URL, the second
    // already has one, and the third, which has no scheme, is left as typed.
    const wchar_t* url;
  } want[] = {{L"YP", L"http://yp.example.jp/sub/"}, {L"YP", L"http://yp.example.jp/"}, {L"YP", L"yp.example.jp"}};
  // Stops here on a wrong count, before the loop reads entries by index.
  ASSERT_EQ(settings.yellowPages.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    std::wstring name, url;
    settings.yellowPages.GetName(i, name);
    settings.yellowPages.GetUrl(i, url);
    EXPECT_EQ(name, want[i].name);
    EXPECT_EQ(url, want[i].url);
  }
  EXPECT_TRUE(settings.yellowPages.GetNoAllList(0));
  EXPECT_TRUE(settings.yellowPages.GetNoAllList(1));  // the copy kept the flag
}

TEST_F(ListPagesTest, YellowPageDefaultsTwiceAndDeleteMarks) {
  Open();
  auto& page = dialog.ypPage;
  Click(page, 1433);
  Click(page, 1433);
  // The defaults are seven entries, and a second click appends them again without looking for
  // duplicates: 14.
  EXPECT_EQ(page.EntryCount(), 14);
  EXPECT_EQ(page.Selected(), 13);
  page.SelectEntry(0);
  Click(page, 1023);
  EXPECT_EQ(page.EntryCount(), 13);
  EXPECT_EQ(page.Selected(), 0);
  // The second default has moved up to index 0.
  EXPECT_EQ(TextOf(page, 1026), L"TP");
  Close(true);
  EXPECT_EQ(settings.yellowPages.GetCount(), 13);
}

TEST_F(ListPagesTest, YellowPageColoursFollowTheirChecks) {
  settings.listDefaultText = 0x101010;
  settings.listDefaultBg = 0xEEEEEE;
  // Both colours are stored, but only the text colour is switched on.
  settings.yellowPages.Add(L"SP", L"http://sp/", L"", true, true, false, 0x0000FF, 0x00FF00, true, false);
  Open();
  auto& page = dialog.ypPage;
  EXPECT_FALSE(Enabled(page, 1125));
  EXPECT_EQ(page.TextSwatch(), 0x0000FFu);
  EXPECT_EQ(page.SampleText(), 0x0000FFu);
  EXPECT_EQ(page.SampleBg(), 0xEEEEEEu);  // the back colour is off: the default shows
  EXPECT_FALSE(Enabled(page, 1178));
  EXPECT_EQ(page.ListView()->GetTextColor(0), 0x0000FFu);
  EXPECT_EQ(page.ListView()->GetBackColor(0), 0xEEEEEEu);  // the list's own, from list.default bg
  // The check decides what is shown and the stored value is kept, so checking again below brings
  // the same red back.
  Click(page, 1180);  // off: the stored colour stays, the default shows
  EXPECT_EQ(page.SampleText(), 0x101010u);
  EXPECT_EQ(page.ListView()->GetTextColor(0), 0x101010u);
  EXPECT_FALSE(Enabled(page, 1177));
  Click(page, 1180);
  EXPECT_EQ(page.SampleText(), 0x0000FFu);
  Click(page, 1181);
  EXPECT_EQ(page.SampleBg(), 0x00FF00u);
  colorAnswer = 0x123456;
  Click(page, 1178);
  // The chooser is handed the colour currently stored, in decimal here.
  EXPECT_EQ(asked.back(), std::to_wstring(0x00FF00));
  EXPECT_EQ(page.BgSwatch(), 0x123456u);
  EXPECT_EQ(page.SampleBg(), 0x123456u);
  // An empty answer stands for closing the chooser without a choice, which must leave the colour
  // alone.
  colorAnswer.reset();
  Click(page, 1177);  // cancelled
  EXPECT_EQ(page.TextSwatch(), 0x0000FFu);
  Close(true);
  EXPECT_EQ(settings.yellowPages.GetBgColor(0), 0x123456u);
  EXPECT_TRUE(settings.yellowPages.GetBgColorEnabled(0));
  EXPECT_TRUE(settings.yellowPages.GetTextColorEnabled(0));
}

TEST_F(ListPagesTest, BlockEntryAddedWithEveryFlagAndEditedBitByBit) {
  Open();
  auto& page = dialog.denyPage;
  const int flagBoxes[] = {1115, 1116, 1064, 1388, 1164, 1390};
  for (int id : flagBoxes) {
    EXPECT_FALSE(Checked(page, id)) << id;
    EXPECT_FALSE(Enabled(page, id)) << id;
  }
  Click(page, 1055);
  // The first entry stays unselected here too, as on the player page.
  EXPECT_EQ(page.Selected(), -1);
  page.SelectEntry(0);
  EXPECT_EQ(TextOf(page, 1073), L"");
  for (int id : flagBoxes) EXPECT_TRUE(Checked(page, id)) << id;
  EXPECT_TRUE(CheckShown(page, 0));
  Click(page, 1390);  // 自動プレイヤー
  Type(page, 1073, L"荒らし");
  patternAnswer = L"bad\\.example|worse\\.example";
  Click(page, 1171);
  EXPECT_EQ(Cell(page, 0, 2), L"bad\\.example|worse\\.example");
  Close(true);
  ASSERT_EQ(settings.blockList.GetCount(), 1);
  // A new entry starts with all seven bits of 127, and the one click clears a single bit while the
  // others remain.
  EXPECT_EQ(settings.blockList.GetFlags(0), 127u & ~BlockList::kAutoPlayer);
  EXPECT_EQ(settings.blockList.GetName(0), L"荒らし");
  EXPECT_EQ(settings.blockList.GetHost(0), L"bad\\.example|worse\\.example");
}

// Deletes a and then c, the last one, so that both outcomes for the selection are seen. Closing
// without OK leaves the stored list at three entries.
TEST_F(ListPagesTest, BlockDeleteOfTheFirstSelectsTheNewFirst) {
  for (const wchar_t* name : {L"a", L"b", L"c"}) settings.blockList.Add(1, name, L"h");
  Open();
  auto& page = dialog.denyPage;
  Click(page, 1057);
  EXPECT_EQ(page.Selected(), 0);
  EXPECT_EQ(TextOf(page, 1073), L"b");
  page.SelectEntry(1);
  Click(page, 1057);
  EXPECT_EQ(page.Selected(), -1);
  EXPECT_FALSE(Enabled(page, 1073));
  EXPECT_EQ(TextOf(page, 1073), L"c");  // texts stay when the controls go off
  Close(false);
  EXPECT_EQ(settings.blockList.GetCount(), 3);
}

}  // namespace
