#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/process/tests/helper/PrintArgsHelper.h"
#include "platform/text/Utf8.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/WindowTarget.h"
#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/settings/DefaultTemplates.h"
#include "recorder/lists/InfoEdit.h"
#include "recorder/window/ChannelDetails.h"
#include "recorder/window/ChannelDlg.h"
#include "recorder/window/NotificationCenter.h"
#include "recorder/window/WindowMessages.h"
#include "recorder/window/tests/PrintedLaunch.h"
#include "recorder/window/tests/WindowFixture.h"
#include "testing/peercast/StandInNode.h"
#include "testing/yp/YpIndex.h"

using qvl::text::FromUtf8;
using qvl::text::ToUtf8;
using qvl::ui::FromQString;
using qvl::ui::ToQString;

namespace {

// Stands in for the main window: counts the recounts (WM_APP+17) posted to it.
class PostedMessages : public QObject {
public:
  // Posted messages arrive only when the event loop runs, so the queue is drained before the count
  // is read. The count is never reset; a test takes a reading first and compares against it.
  int Recounts() {
    QCoreApplication::processEvents();
    return recounts_;
  }

protected:
  // Application messages end here whether or not they are recounts; other events keep QObject's
  // handling. The cast below relies on the type check made first.
  bool event(QEvent* e) override {
    if (e->type() != qvl::ui::AppMessageEvent::EventType()) return QObject::event(e);
    if (static_cast<qvl::ui::AppMessageEvent*>(e)->message == qvl::ui::kWmApp + kMsgCountsChanged) ++recounts_;
    return true;
  }

private:
  int recounts_ = 0;
};

// The IDs are 32 hexadecimal digits, the form the page's commands accept; "xyz", given to the
// channel "bad", is the counterexample.
constexpr const char* kIdA = "0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kIdB = "11111111111111111111111111111111";
constexpr const char* kIdC = "22222222222222222222222222222222";

// One page over an application whose channel list comes from index.txt bodies as YPs serve them.
class ChannelDlgTest : public WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // Answering from a member keeps a question from opening a modal box that would stop the test.
    // Every question's text is kept, so tests can also prove that none was asked.
    qvl::ui::SetMessageBoxHook([this](const qvl::ui::MessageBoxRequest& request) {
      asked.push_back(request.text);
      return answer;
    });
    auto& yps = app.settings.yellowPages;
    // Marking first and removing in one pass keeps the indices steady while the loop runs.
    for (int i = 0; i < yps.GetCount(); ++i) yps.MarkForDelete(i);
    yps.RemoveMarked();
    // Index 0 is removed again and again until Remove reports that nothing was there, which leaves
    // no preset player to compete with those a test adds.
    while (app.settings.players.Remove(0)) {
    }
    // The first two flags are both needed for a tab on the strip: the strip test adds one yellow
    // page with each of them off and expects no tab for either.
    app.settings.yellowPages.Add(L"YP1", L"http://yp1.example/", L"", true, true, false, 0, 0xFFFFFF, false, false);
    app.settings.yellowPages.Add(L"YP2", L"http://yp2.example/", L"", true, true, false, 0, 0xFFFFFF, false, false);
    // Tests that read cells depend on this column layout: column 0 shows the name and column 2 the
    // two counts.
    qvl::settings::MakeTemplateOneLineSimple(app.settings.columnFormat);
    app.mainWindow = target.Handle();
    page = std::make_unique<CChannelDlg>(app);
    page->resize(640, 400);
    page->copyToClipboard = [this](const std::wstring& text) {
      copied.push_back(text);
      return true;
    };
    page->setStatusText = [this](const std::wstring& text) { status = text; };
    // The menu is never run, so nothing blocks. With pick at 0 it is only counted; otherwise the
    // action with that command is triggered as if the user had chosen it, and a command missing
    // from the menu is ignored.
    page->showMenu = [this](QMenu& menu) {
      ++menusShown;
      if (pick != 0) {
        if (QAction* action = qvl::ui::FindMenuAction(menu, pick)) action->trigger();
      }
    };
  }

  // The lines are joined with CR LF, turned from UTF-8 into wide text and handed straight to the
  // channel list, so no download takes place.
  void Load(const char* yp, const char* url, const std::vector<std::string>& lines) {
    const std::wstring body = FromUtf8(qvl::testing::YpIndex::Join(lines, qvl::testing::YpIndex::LineEnd::CrLf));
    app.channelList.UpdateFromIndexText(FromUtf8(yp).c_str(), FromUtf8(url).c_str(), false, 0, 0xFFFFFF,
                                        body.c_str(), 5);
  }
  // The fixed counts 3 and 1 are what later appear as "3/ 1" in cells and copied details. An empty
  // tip gives a channel without a tracker address, so its playlist URL has no "?tip=" part.
  static std::string Line(const std::string& name, const std::string& id, const std::string& tip = "192.0.2.1:7144",
                          const std::string& type = "FLV", const std::string& genre = "ゲーム") {
    return qvl::testing::YpIndex::ChannelLine(name, id, tip, genre, "説明", 3, 1, 500, type, "1:05");
  }
  // Three channels of YP1 and one of YP2, the page open on the channel tab.
  void Open(int kind = MainTabTable::kChannel) {
    // Each channel covers a special case: "a+b" has a character that is special in both patterns
    // and URLs, "二番" is not ASCII and has no tip, and "bad" has an ID that fails the validity
    // check.
    Load("YP1", "http://yp1.example/", {Line("a+b", kIdA), Line("二番", kIdB, ""), Line("bad", "xyz")});
    Load("YP2", "http://yp2.example/", {Line("other", kIdC)});
    // The kind is stored before the views are rebuilt and counted, because GetCurrentTabItemCount
    // takes no kind and has to find the current tab from the application's state.
    app.settings.tabMainLast = kind;
    page->OnInitDialog();
    app.RebuildChannelViews();
    page->ShowView(kind, app.GetCurrentTabItemCount());
  }
  // Changes one text of a channel after the YP gave it.
  void SetText(const std::wstring& name, int field, const std::wstring& value) {
    CChannelList::Texts texts;
    const int channel = ChannelOfName(name);
    // SetTexts takes the whole set, so the present texts are read first and only one is replaced.
    // The name must exist, since a failed lookup gives -1 and is not checked here.
    app.channelList.GetTexts(channel, &texts);
    texts[field] = value;
    app.channelList.SetTexts(channel, texts);
  }
  // Returns the channel's index in the whole list, not its row in the view; the first match wins
  // and -1 means no such name.
  int ChannelOfName(const std::wstring& name) {
    std::wstring text;
    for (int i = 0; i < app.channelList.GetCount(); ++i)
      if (app.channelList.GetName(i, &text) && text == name) return i;
    return -1;
  }
  // Selects the rows that show these channels.
  void Select(const std::vector<std::wstring>& names) {
    auto* list = page->List();
    // The old selection is dropped first, so an empty list of names means nothing is selected.
    // Names that the current view does not show are passed over without an error.
    list->clearSelection();
    for (int row = 0; row < list->GetItemCount(); ++row) {
      std::wstring name;
      // Rows follow the view's filter and sort order, so each one is mapped to its channel before
      // the name is read.
      app.channelList.GetName(app.ViewRowToChannel(row), &name);
      if (std::find(names.begin(), names.end(), name) == names.end()) continue;
      list->selectionModel()->select(list->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // ASSERT_TRUE leaves only this helper when the command is unknown; the test is marked as failed
  // but goes on with its next line.
  void Run(int command) { ASSERT_TRUE(page->commands.Dispatch(command)); }

  // Members are destroyed in reverse order, so the page goes first, then the target, and the
  // object that the target points to goes last. Keep this order.
  PostedMessages window;
  qvl::ui::WindowTarget target{&window};
  std::unique_ptr<CChannelDlg> page;
  std::vector<std::wstring> asked, copied;
  std::wstring status;
  // Questions are answered Yes unless a test changes this, and the change lasts until that test
  // ends.
  int answer = qvl::ui::IDYES;
  int menusShown = 0;
  int pick = 0;
};

TEST(ChannelDetails, OneLineAndMultiLineForms) {
  struct Case {
    std::wstring genre, detail, artist, title, album, comment;
    std::wstring oneLine, multiLine;
  } cases[] = {
      {L"G", L"", L"", L"", L"", L"", L"A (3/ 1) [G]", L"A (3/ 1)\r\n  [G]"},
      {L"", L"D", L"", L"", L"", L"", L"A (3/ 1) [D]", L"A (3/ 1)\r\n  [D]"},
      {L"G", L"D", L"ar", L"", L"al", L"c", L"A (3/ 1) [G - D] ar / al 「c」",
       L"A (3/ 1)\r\n  [G - D]\r\n  ar / al\r\n  「c」"},
      {L"", L"", L"", L"t", L"", L"", L"A (3/ 1) t", L"A (3/ 1)\r\n  t"},
      {L"", L"", L"", L"", L"", L"", L"A (3/ 1)", L"A (3/ 1)"},
  };
  // Empty parts vanish together with their separators: artist "ar", no title and album "al" give
  // "ar / al", and genre and detail get " - " only when both are there. The multi-line form puts
  // each group on its own line, indented by two blanks, with no empty line for a missing group.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatChannelDetails(L"A", 3, 1, c.genre, c.detail, c.artist, c.title, c.album, c.comment, false),
              c.oneLine);
    EXPECT_EQ(FormatChannelDetails(L"A", 3, 1, c.genre, c.detail, c.artist, c.title, c.album, c.comment, true),
              c.multiLine);
  }
}

TEST_F(ChannelDlgTest, LayoutFollowsTheKindAndTheBars) {
  app.settings.infoChannel = 1;
  app.settings.infoLine = 2;
  Open(MainTabTable::kChannel);
  auto* list = page->List();
  const int info = page->InfoBarHeight();
  // The height follows the font: infoLine lines of text plus 8 pixels, so a line spacing of 15
  // would give 2 * 15 + 8 = 38.
  EXPECT_EQ(info, 2 * QFontMetrics(page->InfoBar()->font()).lineSpacing() + 8);
  EXPECT_EQ(page->InfoBar()->geometry(), QRect(0, 400 - info, 640, info));
  EXPECT_EQ(list->geometry().top(), page->YellowPageStrip()->height());
  // QRect::bottom() is top + height - 1, so one is added to get the edge where the information bar
  // begins.
  EXPECT_EQ(list->geometry().bottom() + 1, 400 - info);
  // The page itself is never shown, so isVisible() would be false for every child; isVisibleTo()
  // asks whether the child would appear if the page did.
  EXPECT_TRUE(page->YellowPageStrip()->isVisibleTo(page.get()));
  EXPECT_FALSE(page->Button(CChannelDlg::kIdRelayFetch)->isVisibleTo(page.get()));

  app.settings.menuSubtabChannel = 0;
  app.settings.infoChannel = 0;
  page->ShowView(MainTabTable::kChannel, app.GetCurrentTabItemCount());
  // With the strip and the information bar both off, the list takes the whole 640 by 400 page.
  EXPECT_EQ(list->geometry(), QRect(0, 0, 640, 400));
  EXPECT_FALSE(page->YellowPageStrip()->isVisibleTo(page.get()));

  // The information bar's own background, else the list's default.
  app.settings.infoChannel = 1;
  app.settings.infoEnableBg = 1;
  app.settings.infoBg = qvl::RGB(1, 2, 3);
  page->LayoutControls();
  EXPECT_EQ(page->InfoBar()->palette().color(QPalette::Base), QColor(1, 2, 3));
  // The bar is switched off in the same step, so this also checks that its colour is brought up to
  // date while it is hidden.
  app.settings.infoEnableBg = 0;
  app.settings.infoChannel = 0;
  page->LayoutControls();
  EXPECT_EQ(page->InfoBar()->palette().color(QPalette::Base), QColor(255, 255, 255));

  // Positions on the button and search rows are in dialog units, which scale with the font, so the
  // expected pixels are computed from the page's font and not written as fixed numbers.
  const qvl::ui::DialogUnits units(page->font());
  page->ShowView(MainTabTable::kPlay, 0);
  EXPECT_EQ(list->geometry().top(), units.Y(18));
  EXPECT_TRUE(page->Button(CChannelDlg::kIdRelayStopAll)->isVisibleTo(page.get()));
  EXPECT_EQ(page->Button(CChannelDlg::kIdRelayConnect)->geometry(), units.Rect(91, 2, 23, 14));
  EXPECT_FALSE(page->SearchBox()->isVisibleTo(page.get()));

  page->ShowView(MainTabTable::kSearch, 0);
  EXPECT_EQ(list->geometry().top(), units.Y(18));
  EXPECT_TRUE(page->SearchBox()->isVisibleTo(page.get()));
  EXPECT_FALSE(page->Button(CChannelDlg::kIdRelayFetch)->isVisibleTo(page.get()));
  EXPECT_EQ(page->Button(CChannelDlg::kIdSearchButton)->geometry().right() + 1, 640 - 2 * units.X(2));

  // These kinds have neither strip, button row nor search row, and the information bar is still
  // off from above, so nothing takes space from the list.
  for (int kind : {MainTabTable::kNew, MainTabTable::kEnd, MainTabTable::kIgnore}) {
    page->ShowView(kind, 0);
    EXPECT_EQ(list->geometry(), QRect(0, 0, 640, 400)) << kind;
    EXPECT_FALSE(page->SearchBox()->isVisibleTo(page.get()));
  }
}

TEST_F(ChannelDlgTest, StripTabsFilterTheListAndSkipYellowPagesWithoutTabs) {
  app.settings.yellowPages.Add(L"off", L"http://off.example/", L"", false, true, false, 0, 0, false, false);
  app.settings.yellowPages.Add(L"notab", L"http://notab.example/", L"", true, false, false, 0, 0, false, false);
  Open(MainTabTable::kChannel);
  QTabBar* strip = page->YellowPageStrip();
  // The three tabs are "すべて", YP1 and YP2; the disabled yellow page and the one without a tab are
  // left out, and the tabs after the first keep the settings' order.
  ASSERT_EQ(strip->count(), 3);
  EXPECT_EQ(FromQString(strip->tabText(0)), L"すべて");
  EXPECT_EQ(FromQString(strip->tabText(2)), L"YP2");
  EXPECT_EQ(page->List()->GetItemCount(), 4);

  // Changing the index emits currentChanged, so the filtering is reached through the strip's own
  // signal, as with a click.
  strip->setCurrentIndex(1);  // YP1
  EXPECT_EQ(app.channelSubTab, 1);
  EXPECT_EQ(page->List()->GetItemCount(), 3);
  strip->setCurrentIndex(2);
  EXPECT_EQ(page->List()->GetItemCount(), 1);
  std::wstring name;
  app.channelList.GetName(app.ViewRowToChannel(0), &name);
  EXPECT_EQ(name, L"other");

  // A rebuild always comes back to "すべて".
  page->RebuildSubTabs();
  EXPECT_EQ(strip->currentIndex(), 0);
  EXPECT_EQ(app.channelSubTab, 0);
}

TEST_F(ChannelDlgTest, FilterStripHasFavouriteFiltersWithTheirOwnTab) {
  // A filter gets a tab only as a favourite that is not an ignore filter and does not have noTab
  // set. Of the four added below only "fav" qualifies, which with the leading tab makes two.
  auto add = [&](const wchar_t* name, bool favorite, bool ignore, bool noTab) {
    CReserveList::CItem item;
    item.enable = true;
    item.name = name;
    item.favorite = favorite;
    item.ignore = ignore;
    item.noTab = noTab;
    app.settings.filters.AddItem(item);
  };
  add(L"fav", true, false, false);
  add(L"ign", true, true, false);
  add(L"notab", true, false, true);
  add(L"plain", false, false, false);
  Open(MainTabTable::kFavorite);
  QTabBar* strip = page->FilterStrip();
  ASSERT_EQ(strip->count(), 2);
  EXPECT_EQ(FromQString(strip->tabText(1)), L"fav");
  EXPECT_TRUE(strip->isVisibleTo(page.get()));
}

TEST_F(ChannelDlgTest, SearchRunsAndKeepsAHistoryOfFifty) {
  Open(MainTabTable::kSearch);
  QComboBox* box = page->SearchBox();
  // The text is a pattern, so the plus sign is escaped to match the literal name "a+b".
  box->setEditText(QStringLiteral("A\\+B"));
  page->OnSearch();
  EXPECT_EQ(page->List()->GetItemCount(), 1);  // icase is on by default
  box->setEditText(QStringLiteral("a\\+b"));
  page->OnSearch();
  // The history treats texts that differ only in case as one entry and keeps the newer spelling,
  // so the earlier "A\+B" is gone.
  EXPECT_EQ(page->SearchHistory(), (std::vector<std::wstring>{L"a\\+b"}));

  // Enter in the box's edit field searches once; the page stays as it is, and so for Escape.
  box->setEditText(QStringLiteral("二番"));
  box->lineEdit()->setFocus();
  const int recounts = window.Recounts();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // The key goes straight to the edit field because the page has no window to take real input.
  // Exactly one more recount shows that the key press did not start a second search.
  QApplication::sendEvent(box->lineEdit(), &enter);
  EXPECT_EQ(page->SearchHistory().front(), L"二番");
  EXPECT_EQ(page->List()->GetItemCount(), 1);
  EXPECT_EQ(window.Recounts(), recounts + 1);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(box->lineEdit(), &escape);
  EXPECT_EQ(FromQString(box->currentText()), L"二番");

  // Sixty new entries push out everything older: with the newest in front and a limit of 50, t59
  // down to t10 remain.
  for (int i = 0; i < 60; ++i) page->AddSearchHistory(L"t" + std::to_wstring(i));
  const auto history = page->SearchHistory();
  ASSERT_EQ(history.size(), 50u);
  EXPECT_EQ(history.front(), L"t59");
  EXPECT_EQ(history.back(), L"t10");

  // An empty text empties the view and still recounts.
  box->setEditText(QString());
  const int before = window.Recounts();
  page->OnSearch();
  EXPECT_EQ(page->List()->GetItemCount(), 0);
  EXPECT_EQ(window.Recounts(), before + 1);
  EXPECT_EQ(page->SearchHistory().size(), 50u);
}

TEST_F(ChannelDlgTest, WindowStateGoesBackIntoTheSettings) {
  // These values have to be in place before Open, because the page takes its history, column order
  // and widths from the settings when it is initialised.
  app.settings.searchHistory = {L"x", L"y"};
  app.settings.listChannelOrder = {1, 0, 2, 3, 4, 5, 6};
  app.settings.listChannelWidth = {120, 200};
  Open();
  EXPECT_EQ(page->SearchHistory(), (std::vector<std::wstring>{L"x", L"y"}));
  EXPECT_EQ(page->List()->GetColumnOrderArray(), app.settings.listChannelOrder);
  page->AddSearchHistory(L"z");
  page->List()->SetColumnWidth(2, 77);
  // Until this call the page's changes live only in its controls. It writes back the history,
  // newest first, and all the column widths, including column 2, for which the settings above had
  // no width.
  page->StoreWindowState();
  EXPECT_EQ(app.settings.searchHistory, (std::vector<std::wstring>{L"z", L"x", L"y"}));
  EXPECT_EQ(app.settings.listChannelOrder, (std::vector<int>{1, 0, 2, 3, 4, 5, 6}));
  EXPECT_EQ(app.settings.listChannelWidth[0], 120);
  EXPECT_EQ(app.settings.listChannelWidth[2], 77);

  app.settings.menuShowHeader = 1;
  app.settings.menuSubtabChannel = 0;
  // Changed view settings reach an open page through this call; it updates the header and the
  // strip and lays the controls out again.
  page->ApplyViewSettings();
  EXPECT_FALSE(page->List()->isHeaderHidden());
  EXPECT_FALSE(page->YellowPageStrip()->isVisibleTo(page.get()));
  EXPECT_EQ(page->List()->geometry().top(), 0);
}

TEST_F(ChannelDlgTest, SearchSelectorAndOptionsSearchAgain) {
  Open(MainTabTable::kSearch);
  ASSERT_EQ(page->YellowPageCombo()->count(), 3);
  EXPECT_EQ(FromQString(page->YellowPageCombo()->itemText(0)), L"（すべてのYP）");
  page->SearchBox()->setEditText(QStringLiteral("ゲーム"));
  page->OnSearch();
  EXPECT_EQ(page->List()->GetItemCount(), 4);
  page->YellowPageCombo()->setCurrentIndex(2);
  // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so the
  // signal is emitted by hand to start the new search.
  emit page->YellowPageCombo()->activated(2);
  EXPECT_EQ(page->List()->GetItemCount(), 1);

  // The genre flag off: nothing else holds the text.
  std::unique_ptr<QMenu> menu(qvl::ui::BuildMenu(page->SearchOptionsMenuTable(), &page->commands, nullptr));
  QAction* genre = qvl::ui::FindMenuAction(*menu, kCmdSearchChannelName + 1);
  ASSERT_NE(genre, nullptr);
  EXPECT_TRUE(genre->isChecked());
  // Triggering the checked action clears the flag and searches again at once. YP2 is still
  // selected, so the view goes from one row to none.
  genre->trigger();
  EXPECT_FALSE(app.settings.search.genre);
  EXPECT_EQ(page->List()->GetItemCount(), 0);

  // Clearing the history searches nothing and leaves the view as it is.
  Run(kCmdClearSearchHistory);
  EXPECT_TRUE(page->SearchHistory().empty());
}

TEST_F(ChannelDlgTest, SelectionFillsTheStatusAndInformationBars) {
  // In these formats $0 gives the name, $3 the contact address, $4 the genre and $r a line break.
  app.settings.SetText(&qvl::settings::RecorderSettings::statusFormat, L"$0 / $3");
  app.settings.SetText(&qvl::settings::RecorderSettings::infoFormat, L"$0$r$4");
  Open(MainTabTable::kChannel);
  // With more than one row selected the status shows the number of channels and the information
  // bar is emptied; the formats apply to a single row only.
  Select({L"a+b", L"二番"});
  EXPECT_EQ(status, L"2 チャンネルを選択");
  EXPECT_EQ(page->InfoText(), L"");
  Select({L"二番"});
  EXPECT_EQ(status, L"二番 / http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/1395690547/");
  EXPECT_EQ(page->InfoText(), L"二番\nゲーム");  // CR LF, as the edit shows it
  page->List()->clearSelection();
  EXPECT_EQ(status, L"");
}

TEST_F(ChannelDlgTest, HeaderClickSortsAndTheSecondClickTurnsItRound) {
  Open(MainTabTable::kChannel);
  ColumnFormat first;
  ASSERT_TRUE(app.settings.columnFormat.GetColumn(0, first));
  auto names = [&] {
    std::vector<std::wstring> out;
    for (int row = 0; row < page->List()->GetItemCount(); ++row) {
      std::wstring name;
      app.channelList.GetName(app.ViewRowToChannel(row), &name);
      out.push_back(name);
    }
    return out;
  };
  // The last sorted column is set to something other than 0, so the first click on column 0 counts
  // as a change of column and not as a second click.
  app.settings.listSortLastTarget = 5;
  page->OnHeaderClick(0);
  // A header click takes over from the sort menu: sortEnable goes off, sortToggle goes on, and the
  // column is stored both as the last target and in slot 2 of the sort targets.
  EXPECT_FALSE(app.settings.sortEnable);
  EXPECT_TRUE(app.settings.sortToggle);
  EXPECT_EQ(app.settings.listSortLastTarget, 0);
  EXPECT_EQ(app.settings.listSortTarget[2], 0);
  const auto once = names();
  EXPECT_EQ(page->CellText(0, 0), once.front() + L" ");  // column 0 gets a blank
  EXPECT_EQ(page->CellText(0, 2), L"3/ 1");
  EXPECT_EQ(page->CellText(0, 99), L"");
  page->OnHeaderClick(0);
  EXPECT_TRUE(app.settings.listSortLastGreater);
  // One result is turned round before comparing, so the check does not depend on which names come
  // first.
  auto twice = names();
  std::reverse(twice.begin(), twice.end());
  EXPECT_EQ(once, twice);
  page->OnHeaderClick(99);  // no such column: only the sort menu is switched off
  EXPECT_EQ(app.settings.listSortLastTarget, 0);
}

TEST_F(ChannelDlgTest, ContextMenuListsEnabledFiltersAndToolsBelowFifty) {
  for (int i = 0; i < 52; ++i) {
    CReserveList::CItem item;
    // Filter 1 is disabled and must leave a gap in the commands, not move later filters up: a
    // command minus kCmdAddToFilterFirst is the filter's index, which the add command relies on.
    item.enable = i != 1;
    item.name = L"f&" + std::to_wstring(i);
    app.settings.filters.AddItem(item);
  }
  app.settings.tools.Add(1, 0, 0, L"tool", L"/bin/true", L"$0");
  // 7 is not a valid double-click action. Building the menu table sets it back to 0 in the
  // settings themselves, which is why kCmdDoublePlay is the checked entry.
  app.settings.operationChannelDouble = 7;
  app.settings.operationChannelMiddle = 3;
  Open();
  const auto table = page->ContextMenuTable();
  EXPECT_EQ(app.settings.operationChannelDouble, 0);
  std::unique_ptr<QMenu> menu(qvl::ui::BuildMenu(table, &page->commands, nullptr));
  EXPECT_NE(qvl::ui::FindMenuAction(*menu, kCmdAddToFilterFirst), nullptr);
  EXPECT_EQ(qvl::ui::FindMenuAction(*menu, kCmdAddToFilterFirst + 1), nullptr);
  EXPECT_NE(qvl::ui::FindMenuAction(*menu, kCmdAddToFilterLast), nullptr);
  // Qt reads a single & in a menu text as a shortcut mark, so the one in the name is doubled to be
  // shown as it is.
  EXPECT_EQ(FromQString(qvl::ui::FindMenuAction(*menu, kCmdAddToFilterFirst)->text()), L"f&&0");
  EXPECT_NE(qvl::ui::FindMenuAction(*menu, kCmdRunToolFirst), nullptr);
  EXPECT_TRUE(qvl::ui::FindMenuAction(*menu, kCmdDoublePlay)->isChecked());
  EXPECT_TRUE(qvl::ui::FindMenuAction(*menu, kCmdMiddleAdd)->isChecked());
  EXPECT_FALSE(qvl::ui::FindMenuAction(*menu, kCmdMiddleStart)->isChecked());

  pick = kCmdDoubleStart;
  // The hook triggers the picked entry while the menu is up, so the new double-click action is
  // already stored when this returns.
  page->OnListRightClick();
  EXPECT_EQ(menusShown, 1);
  EXPECT_EQ(app.settings.operationChannelDouble, 2);
}

TEST_F(ChannelDlgTest, CopyCommandsJoinTheSelectedChannels) {
  app.settings.SetText(&qvl::settings::RecorderSettings::networkBaseHost, L"localhost:7144");
  Open();
  // Without a type the stream URL still gets its dot, but no extension follows it.
  SetText(L"二番", CChannelList::kTextType, L"");
  Select({L"a+b", L"二番", L"bad"});
  // Each command drops channels it has no value for: "bad" shows up only among the names, and "二番"
  // has no IP address because it has no tip. The plus sign in "a+b" becomes %2B, since a bare plus
  // in a query value stands for a blank.
  struct Case {
    int command;
    std::wstring text;
  } cases[] = {
      {kCmdCopyName, L"a+b\r\n二番\r\nbad"},
      {kCmdCopyPlaylistUrl, L"http://localhost:7144/pls/" + FromUtf8(kIdA) + L"?tip=192.0.2.1:7144\r\n"
                            L"http://localhost:7144/pls/" + FromUtf8(kIdB)},
      {kCmdCopyStreamUrl, L"http://localhost:7144/stream/" + FromUtf8(kIdA) + L".flv\r\n"
                          L"http://localhost:7144/stream/" + FromUtf8(kIdB) + L"."},
      {kCmdCopyIpAddress, L"192.0.2.1"},
      {kCmdCopyChatUrl, L"http://yp1.example/chat.php?cn=a%2Bb\r\nhttp://yp1.example/chat.php?cn=%E4%BA%8C%E7%95%AA"},
      {kCmdCopyStatsUrl, L"http://yp1.example/getgmt.php?cn=a%2Bb\r\nhttp://yp1.example/getgmt.php?cn=%E4%BA%8C%E7%95%AA"},
  };
  for (const auto& c : cases) {
    copied.clear();
    Run(c.command);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied.front(), c.text) << c.command;
  }
  Select({L"a+b"});
  Run(kCmdCopyDetails);
  EXPECT_EQ(copied.back(), L"a+b (3/ 1) [ゲーム - 説明]");
  Run(kCmdCopyDetailsMultiline);
  EXPECT_EQ(copied.back(), L"a+b (3/ 1)\r\n  [ゲーム - 説明]");
  Select({});
  Run(kCmdCopyName);
  EXPECT_EQ(copied.back(), L"");  // nothing selected still copies, an empty text
  EXPECT_TRUE(asked.empty());  // copies never ask
}

TEST_F(ChannelDlgTest, ChatUrlKeepsAnEncodedNameInsideItsQueryValue) {
  Open();
  // Characters that would end or split the query value are encoded, and escapes that are already
  // valid stay: & becomes %26, = becomes %3D, the blank becomes +, and %41 is kept. "%zz" is no
  // escape, so its percent sign becomes %25.
  SetText(L"a+b", CChannelList::kTextEncodedName, L"a&b=%zz %41");
  Select({L"a+b"});
  Run(kCmdCopyChatUrl);
  EXPECT_EQ(copied.back(), L"http://yp1.example/chat.php?cn=a%26b%3D%25zz+%41");
}

TEST_F(ChannelDlgTest, FilterCommandsMakeEscapedNamePatterns) {
  CReserveList::CItem item;
  item.enable = true;
  item.search = L"old";
  app.settings.filters.AddItem(item);
  std::vector<std::pair<std::wstring, std::wstring>> created;
  std::vector<std::pair<int, std::wstring>> added;
  // Both hooks refer to local variables of this test, so the page must not run them after the test
  // body has ended.
  page->addFilterFromChannelName = [&](const std::wstring& name, const std::wstring& pattern) {
    created.push_back({name, pattern});
  };
  page->addChannelNameToFilter = [&](int filter, const std::wstring& pattern) { added.push_back({filter, pattern}); };
  Open();
  Select({L"a+b"});
  Run(kCmdNewFilter);
  Select({L"a+b", L"二番"});
  Run(kCmdNewFilter);
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0], (std::pair<std::wstring, std::wstring>{L"a+b", L"a\\+b"}));
  // One channel gives the new filter its name. Several leave the name empty and join their escaped
  // patterns with "|".
  EXPECT_EQ(created[1], (std::pair<std::wstring, std::wstring>{L"", L"a\\+b|二番"}));
  Run(kCmdAddToFilterFirst);
  Run(kCmdAddToFilterFirst + 1);  // no such filter
  ASSERT_EQ(added.size(), 1u);
  // The hook gets the filter's complete new pattern, with the old text in front, not just the
  // added part.
  EXPECT_EQ(added[0], (std::pair<int, std::wstring>{0, L"old|a\\+b|二番"}));
  Select({});
  Run(kCmdNewFilter);
  EXPECT_EQ(created.size(), 2u);
}

TEST_F(ChannelDlgTest, PlayStartsTheMatchingPlayerWithTheChannelsArguments) {
  PrintedLaunch helper;
  // The channels are of type FLV, so this player must be passed over; the helper's output below
  // proves that the second one was started.
  app.settings.players.Add(1, 0, 0, 0, L"WMV", L"/nonexistent/wmv", L"$0");
  app.settings.players.Add(1, 0, 0, 1, L"FLV", helper.Path(), L"\"$0\" $1 $J");
  Open();
  Select({L"a+b"});
  Run(kCmdPlay);
  // The quotes in the argument format keep the name as one argument; $1 gives the ID and $J the
  // name of the yellow page.
  EXPECT_EQ(helper.Printed(3), (std::vector<std::string>{"a+b", kIdA, "YP1"}));
  EXPECT_TRUE(app.channelList.GetPlaying(ChannelOfName(L"a+b")));
  EXPECT_TRUE(asked.empty());

  // Two rows ask first; No ends the command before anything is collected.
  Select({L"a+b", L"二番"});
  answer = qvl::ui::IDNO;
  Run(kCmdPlay);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_FALSE(app.channelList.GetPlaying(ChannelOfName(L"二番")));

  // A verifying player skips the channel whose ID is not valid.
  Select({L"bad"});
  Run(kCmdPlay);
  EXPECT_FALSE(app.channelList.GetPlaying(ChannelOfName(L"bad")));
}

TEST_F(ChannelDlgTest, BlockedPlayerShowsABalloonAndStartsNothing) {
  PrintedLaunch helper;
  CNotificationCenter center;
  app.notifications = &center;
  app.settings.players.Add(1, 0, 0, 0, L".*", helper.Path(), L"$0");
  // The entry blocks by channel name. Bit 5 goes with playing here, while the download test sets
  // bit 3 in its place.
  app.settings.blockList.Add(1 | (1 << 5), L"a\\+b", L".*");
  Open();
  Select({L"a+b"});
  Run(kCmdPlay);
  EXPECT_FALSE(app.channelList.GetPlaying(ChannelOfName(L"a+b")));
  EXPECT_FALSE(helper.Ran());
  EXPECT_NE(static_cast<std::uint32_t>(center.lastBalloonTick), 0u);
  // The notification centre is local to this test while the application lives on in the fixture,
  // so the pointer is cleared before the object goes.
  app.notifications = nullptr;
}

TEST_F(ChannelDlgTest, ToolsAskOnlyWhenTwoStartsWereCollected) {
  PrintedLaunch helper;
  app.settings.tools.Add(1, 0, 0, L"nopath", L"", L"$0");
  app.settings.tools.Add(1, 0, 0, L"tool", helper.Path(), L"$1");
  app.settings.tools.Add(0, 0, 0, L"off", helper.Path(), L"$1");
  Open();
  Select({L"a+b", L"二番"});
  Run(kCmdRunToolFirst);  // no path: skipped silently, no question
  EXPECT_TRUE(asked.empty());
  // Commands count every tool in the settings, disabled ones too, so + 2 is the third tool and
  // does nothing.
  Run(kCmdRunToolFirst + 2);  // disabled
  EXPECT_TRUE(asked.empty());
  answer = qvl::ui::IDNO;
  // Both channels yield a start, so the question comes, and No stops both of them.
  Run(kCmdRunToolFirst + 1);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_FALSE(helper.Ran());
  Select({L"二番"});
  // A single start needs no question, so the tool runs although the preset answer is still No.
  Run(kCmdRunToolFirst + 1);
  EXPECT_EQ(helper.Printed(1), (std::vector<std::string>{kIdB}));
}

TEST_F(ChannelDlgTest, OpenCommandsAskForTwoAndOpenOnlyWebAddresses) {
  PrintedLaunch browser;
  app.settings.browserBaseDefault = 0;
  app.settings.browserBasePath = browser.Path();
  Open();
  SetText(L"二番", CChannelList::kTextContactUrl, L"");
  Select({L"a+b", L"二番"});
  Run(kCmdOpenContact);
  EXPECT_EQ(asked.size(), 1u);  // two channels, even though one has no address
  EXPECT_EQ(browser.Printed(1),
            (std::vector<std::string>{"http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/1395690547/"}));

  // The chat page of the channels with a valid ID; a single one asks nothing.
  Select({L"二番", L"bad"});
  Run(kCmdOpenChatUrl);
  // Channels without a valid ID are dropped before the question is considered, so these two rows
  // count as one and the total stays at the earlier question.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(browser.Printed(1), (std::vector<std::string>{"http://yp1.example/chat.php?cn=%E4%BA%8C%E7%95%AA"}));

  // An address that is not a web address never reaches the browser.
  SetText(L"二番", CChannelList::kTextContactUrl, L"file:///etc/passwd");
  Select({L"二番"});
  Run(kCmdOpenContact);
  // A web address is opened after the refused one so that there is a launch to read; its address
  // must be the only one that arrives.
  Select({L"a+b"});
  Run(kCmdOpenContact);
  EXPECT_EQ(browser.Printed(1),
            (std::vector<std::string>{"http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/1395690547/"}));
}

TEST_F(ChannelDlgTest, DoubleClickRunsTheChosenAction) {
  Open();
  Select({L"二番"});
  app.settings.operationChannelDouble = 1;
  page->OnListDoubleClick();
  EXPECT_EQ(app.downloadList.GetCount(), 1);
  app.settings.operationChannelDouble = 5;  // nothing
  // Another channel is selected because the download list keeps one entry per ID; with "二番" again,
  // an unwanted add would not change the count.
  Select({L"other"});
  page->OnListDoubleClick();
  EXPECT_EQ(app.downloadList.GetCount(), 1);
}

TEST_F(ChannelDlgTest, DownloadCommandsTakeValidChannelsAndReportBlocks) {
  int rows = -1;
  app.setDownloadRows = [&](int count) { rows = count; };
  app.settings.blockList.Add(1 | (1 << 3), L"a\\+b", L".*");
  Open();
  Select({L"二番", L"bad"});
  Run(kCmdAddToDownloads);
  EXPECT_EQ(app.downloadList.GetCount(), 1);  // "bad" has no valid ID
  EXPECT_EQ(rows, 1);
  Run(kCmdAddToDownloads);
  EXPECT_EQ(app.downloadList.GetCount(), 1);  // one entry per ID

  Select({L"a+b"});
  // A blocked channel still gets its row in the download list, but its download is not started and
  // its status text gives the block as the reason.
  Run(kCmdStartDownload);
  ASSERT_EQ(app.downloadList.GetCount(), 2);
  EXPECT_EQ(rows, 2);
  const int entry = app.downloadList.IndexOfId(FromUtf8(kIdA).c_str());
  EXPECT_FALSE(app.downloadList.GetDownloadStarted(entry));
  CChannelList::CItem row;
  app.downloadList.GetItem(entry, &row);
  // rfind with position 0 can match only at the start, so this tests the beginning of the text and
  // leaves the rest open.
  EXPECT_EQ(row.statusText.rfind(L"ブロック (", 0), 0u) << ToUtf8(row.statusText);
}

TEST_F(ChannelDlgTest, YellowPageStripMenuOpensTheYellowPage) {
  Open();
  // The first tab stands for no single yellow page, so there is no address to open and no menu.
  page->OnYellowPageStripRightClick(0);  // "すべて"
  EXPECT_EQ(menusShown, 0);
  QString caption;
  // The caption is read inside the hook, while the menu is certain to exist.
  page->showMenu = [&](QMenu& menu) {
    ++menusShown;
    caption = qvl::ui::FindMenuAction(menu, kCmdOpenYellowPageUrl)->text();
  };
  page->OnYellowPageStripRightClick(2);
  EXPECT_EQ(menusShown, 1);
  EXPECT_EQ(FromQString(caption), L"YP2のURLを開く(&Y)");
  EXPECT_EQ(page->StripMenuUrl(), L"http://yp2.example/");

  // A right click on the strip itself names the tab under the cursor.
  QTabBar* strip = page->YellowPageStrip();
  emit strip->customContextMenuRequested(strip->tabRect(1).center());
  EXPECT_EQ(menusShown, 2);
  EXPECT_EQ(page->StripMenuUrl(), L"http://yp1.example/");
}

TEST_F(ChannelDlgTest, RelayButtonsSendTheirRequestsToTheNode) {
  qvl::testing::StandInNode node;
  qvl::testing::StandInNode::Channel channel;
  node.AddChannel(kIdA, channel);
  node.AddChannel(kIdB, channel);
  app.settings.SetText(&qvl::settings::RecorderSettings::networkBaseHost, FromUtf8(node.HostPort()));
  Open(MainTabTable::kChannel);
  Select({L"a+b", L"二番", L"bad"});

  // The buttons are hidden on the channel tab, but click() works on any enabled button, so the
  // commands can be tested from here.
  page->Button(CChannelDlg::kIdRelayStop)->click();
  // Requests are sent from worker threads; joining them first makes sure that the node has counted
  // everything. "bad" has no valid ID, so two of the three channels are sent.
  app.JoinWorkers();
  EXPECT_EQ(node.CommandCount("stop"), 2);
  EXPECT_EQ(node.CommandCount("stop", kIdA), 1);

  page->Button(CChannelDlg::kIdRelayBump)->click();
  page->Button(CChannelDlg::kIdRelayKeep)->click();
  app.JoinWorkers();
  EXPECT_EQ(node.CommandCount("bump"), 2);
  EXPECT_EQ(node.CommandCount("keep", kIdB), 1);

  node.Log().Clear();
  page->Button(CChannelDlg::kIdRelayConnect)->click();
  app.JoinWorkers();
  std::vector<std::string> targets;
  for (const auto& request : node.Log().All()) targets.push_back(request.target);
  // The workers may reach the node in any order, so the targets are sorted before comparing.
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(targets, (std::vector<std::string>{std::string("/pls/") + kIdA + "?tip=192.0.2.1:7144",
                                               std::string("/pls/") + kIdB}));

  // The fetch marks what the node relays; forgetting clears the mark without asking the node.
  page->Button(CChannelDlg::kIdRelayFetch)->click();
  app.JoinWorkers();
  ASSERT_TRUE(node.IsRelayed(kIdA));
  EXPECT_TRUE(app.channelList.GetPlaying(ChannelOfName(L"a+b")));
  EXPECT_FALSE(app.channelList.GetPlaying(ChannelOfName(L"other")));
  EXPECT_EQ(app.GetStatusText(0), L"接続情報取得完了");
  EXPECT_EQ(app.views.playView.GetResultCount(), 2);  // the views follow at once
  // "bad" is marked by hand as the node cannot relay it. The views are then rebuilt and the play
  // tab shown, because Select finds only rows of the current view.
  app.channelList.SetPlaying(ChannelOfName(L"bad"));
  app.settings.tabMainLast = MainTabTable::kPlay;
  app.RebuildChannelViews();
  page->ShowView(MainTabTable::kPlay, app.GetCurrentTabItemCount());
  Select({L"bad"});
  node.Log().Clear();
  const int playing = app.views.playView.GetResultCount();
  page->Button(CChannelDlg::kIdRelayForget)->click();
  EXPECT_FALSE(app.channelList.GetPlaying(ChannelOfName(L"bad")));
  EXPECT_EQ(app.views.playView.GetResultCount(), playing - 1);
  EXPECT_EQ(node.Log().Count(), 0u);
}

TEST_F(ChannelDlgTest, SettingsButtonsOpenTheOptionPage) {
  int opened = 0;
  page->runOptions = [&] { ++opened; };
  Open();
  // Starting from a page that neither button opens makes each change visible: the relay settings
  // lead to page 0 and the tool settings to page 4.
  app.settings.tabConfigLast = 6;
  page->Button(CChannelDlg::kIdRelaySettings)->click();
  EXPECT_EQ(app.settings.tabConfigLast, 0);
  Run(kCmdToolSettings);
  EXPECT_EQ(app.settings.tabConfigLast, 4);
  EXPECT_EQ(opened, 2);
}

TEST_F(ChannelDlgTest, StopAllMenuStartsTheStopOfIdleRelays) {
  qvl::testing::StandInNode node;
  node.AddChannel(kIdA, {});
  app.settings.SetText(&qvl::settings::RecorderSettings::networkBaseHost, FromUtf8(node.HostPort()));
  Open(MainTabTable::kPlay);
  pick = kCmdStopAllRelays;
  // The click opens the menu, the hook picks the stop command at once, and that starts a worker,
  // which is joined before the log is read.
  page->Button(CChannelDlg::kIdRelayStopAll)->click();
  EXPECT_EQ(menusShown, 1);
  app.JoinWorkers();
  // Only a lower bound is checked, so the test does not fix how many requests the stop takes.
  EXPECT_GE(node.Log().CountPath("/admin"), 1u);
}

}  // namespace
