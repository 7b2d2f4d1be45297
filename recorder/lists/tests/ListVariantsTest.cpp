/*
 * Tests the lists built on the shared control, and the information bar: row colours, links, tool
 * tips, header menus, stretched columns and formatted rows. The data objects are made first and
 * the lists read them live, so a test can change a channel or a setting and ask the list again.
 * Commands travel as AppMessageEvents to the containing widget, where CommandSink collects their
 * ids for comparison.
 */
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/channels/YellowPage.h"
#include "recorder/filters/ReserveList.h"
#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/lists/DownloadListCtrl.h"
#include "recorder/lists/FilterListCtrl.h"
#include "recorder/lists/InfoEdit.h"
#include "recorder/lists/ListColors.h"
#include "recorder/lists/ListHeaderCtrl.h"
#include "recorder/lists/TestListCtrl.h"
#include "recorder/lists/YPListCtrl.h"
#include "recorder/lists/ChannelListLook.h"
#include "recorder/settings/DefaultTemplates.h"
#include "recorder/settings/RecorderSettings.h"

using qvl::COLORREF;
using qvl::RGB;

namespace {

// A page that keeps the commands its lists and bars send it.
class CommandSink : public QWidget {
 public:
  std::vector<int> commands;

 protected:
  // Takes in each AppMessageEvent but keeps just the ids of kWmCommand; other events go on to
  // QWidget.
  bool event(QEvent* e) override {
    if (e->type() == qvl::ui::AppMessageEvent::EventType()) {
      auto* m = static_cast<qvl::ui::AppMessageEvent*>(e);
      if (m->message == qvl::ui::kWmCommand) commands.push_back(static_cast<int>(m->wParam));
      return true;
    }
    return QWidget::event(e);
  }
};

// (1, 1, 1) for the text and (250, 250, 250) for the ground are the YP's colours that the channel
// list tests expect back.
CChannelList::CItem Channel(const std::wstring& name, const std::wstring& id) {
  CChannelList::Texts texts;
  texts[CChannelList::kTextName] = name;
  texts[CChannelList::kTextId] = id;
  return CChannelList::CItem(L"YP", L"http://yp.example/", false, RGB(1, 1, 1), RGB(250, 250, 250), texts);
}

// Replaces the table; the order of the pairs is the order of the columns, each 80 wide.
void SetColumns(ColumnSettingTable& table, std::initializer_list<std::pair<int, bool>> kindsShown) {
  table.Clear();
  for (auto [kind, shown] : kindsShown) table.Add(shown, L"c" + std::to_wstring(kind), kind, 0, 80);
}

class DownloadListTest : public ::testing::Test {
 protected:
  DownloadListTest() {
    // Kind 1 is hidden, so kind 13 is the second shown column, which matches the two columns
    // inserted into the list below.
    SetColumns(settings.downloadColumns, {{0, true}, {1, false}, {13, true}});
    auto channel = Channel(L"ch", L"00112233445566778899AABBCCDDEEFF");
    channel.texts[CChannelList::kTextGenre] = L"ゲーム";
    channel.texts[CChannelList::kTextDetail] = L"実況";
    channel.texts[CChannelList::kTextComment] = L"雑談";
    channel.texts[CChannelList::kTextArtist] = L"a";
    downloads.AddItem(channel);
    downloads.AddItem(Channel(L"two", L"FF112233445566778899AABBCCDDEEFF"));
    // The page owns the list and deletes it. downloads and settings are declared before page, so
    // they are destroyed after it and outlive the list that uses them.
    list = new CDownloadListCtrl(downloads, settings, &page);
    new QVBoxLayout(&page);
    page.layout()->addWidget(list);
    list->itemText = [](int row, int column) { return L"text" + std::to_wstring(row) + std::to_wstring(column); };
    list->InsertColumn(0, L"チャンネル名", 0, 100);
    list->InsertColumn(1, L"チャンネル詳細", 0, 100);
    list->SetItemCountKeepScroll(2);
  }

  QApplication& app = QtTestApp();
  qvl::settings::RecorderSettings settings;
  CChannelList downloads;
  CommandSink page;
  CDownloadListCtrl* list;
};


TEST_F(DownloadListTest, RowColourFollowsTheDownloadState) {
  std::vector<std::wstring> copies;
  // Answers from copies, which the loop below refills for each step.
  list->isCopyRunning = [&](const std::wstring& id) { return std::find(copies.begin(), copies.end(), id) != copies.end(); };
  list->ApplyRowColors(settings);
  EXPECT_EQ(list->waitColor, settings.listDownloadWait);
  // Not started wins over the other flags. A started download waits until it is active, even with
  // a copy running; after that the copy decides between connectColor and recordColor.
  struct Step {
    bool started, active, copy;
    COLORREF expected;
  } steps[] = {
      {false, false, false, list->backColor},    {true, false, false, list->waitColor},
      {true, true, false, list->connectColor},   {true, true, true, list->recordColor},
      {true, false, true, list->waitColor},      {false, true, true, list->backColor},
  };
  for (const auto& s : steps) {
    downloads.SetDownloadStarted(0, s.started);
    downloads.SetDownloadActive(0, s.active);
    copies.clear();
    if (s.copy) copies.push_back(L"00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(list->GetBackColor(0), s.expected) << s.started << s.active << s.copy;
  }
  EXPECT_EQ(list->GetBackColor(5), list->backColor);  // no such entry
}

TEST_F(DownloadListTest, LinkOnlyWithAContactUrl) {
  auto texts = Channel(L"ch", L"x").texts;
  texts[CChannelList::kTextContactUrl] = L"http://bbs.example/";
  downloads.SetTexts(1, texts);
  // Asking for the link colour also sets or clears rowHasLink, so the flag tells about the row
  // asked last.
  EXPECT_EQ(list->GetLinkColor(1), list->linkColor);
  EXPECT_TRUE(list->rowHasLink);
  EXPECT_EQ(list->GetLinkColor(0), list->textColor);
  EXPECT_FALSE(list->rowHasLink);
}

TEST_F(DownloadListTest, DetailColumnToolTipIsTheSummary) {
  std::wstring text;
  ASSERT_TRUE(list->GetCellText(0, 0, 1, &text));
  // The summary comes from the channel and replaces the text of itemText; the empty title and
  // album leave no slashes.
  EXPECT_EQ(text, L"[ゲーム - 実況]\r\n「雑談」\r\na");
  ASSERT_TRUE(list->GetCellText(0, 0, 0, &text));
  EXPECT_EQ(text, L"text00");
  EXPECT_FALSE(list->GetCellText(0, 0, 1, nullptr));
  page.resize(400, 300);
  page.show();
  list->doItemsLayout();
  const QRect detail = list->visualRect(list->model()->index(0, 1));
  EXPECT_EQ(list->ToolTipTextAt(detail.center()), L"[ゲーム - 実況]\r\n「雑談」\r\na");
}

TEST_F(DownloadListTest, HeaderMenuListsTheColumnKindsAndSendsCommandsToThePage) {
  const auto table = list->HeaderMenuTable();
  // Three commands with a separator among them make 4 entries, then come a separator and the 3
  // columns: 4 + 1 + 3 = 8.
  ASSERT_EQ(table.size(), 8u);
  EXPECT_EQ(table[0].id, 33346);
  EXPECT_EQ(table[0].text, L"リストヘッダの設定(&C)...");
  EXPECT_EQ(table[2].id, 33359);
  EXPECT_EQ(table[3].id, 33358);
  EXPECT_EQ(table[4].id, 0);  // separator before the columns
  EXPECT_EQ(table[5].id, 35400);
  EXPECT_EQ(table[5].text, L"チャンネル名");
  EXPECT_FALSE(table[5].enabled);
  EXPECT_TRUE(table[5].checked);
  EXPECT_EQ(table[6].text, L"ダウンロードステータス");
  EXPECT_FALSE(table[6].enabled);
  EXPECT_FALSE(table[6].checked);
  // Ids count positions in the table, not kinds: kind 13 is third and gets 35400 + 2.
  EXPECT_EQ(table[7].id, 35402);
  EXPECT_EQ(table[7].text, L"チャンネル詳細");
  EXPECT_TRUE(table[7].enabled);

  // 60 columns get 50 items; an unknown kind an empty caption.
  settings.downloadColumns.Clear();
  for (int i = 0; i < 60; ++i) settings.downloadColumns.Add(true, L"x", i % 25, 0, 10);
  const auto big = list->HeaderMenuTable();
  // 4 + 1 + 50 entries, so the last id is 35400 + 49. Column 20 has kind 20 % 25 = 20, for which
  // there is no caption.
  ASSERT_EQ(big.size(), 55u);
  EXPECT_EQ(big.back().id, 35449);
  EXPECT_EQ(big[5 + 20].text, L"");
  settings.downloadColumns.Clear();
  EXPECT_EQ(list->HeaderMenuTable().size(), 4u);  // no separator without columns
  SetColumns(settings.downloadColumns, {{0, true}, {13, true}});

  int shown = 0;
  list->showMenu = [&](QMenu& menu) {
    ++shown;
    // Position 1 is kind 13 in the table just restored; its command reaches the page as an
    // AppMessageEvent.
    qvl::ui::FindMenuAction(menu, 35401)->trigger();
  };
  QContextMenuEvent onBody(QContextMenuEvent::Mouse, QPoint(10, 40), QPoint(10, 40));
  // A right click on the rows must not open the header menu, while one on the header's viewport
  // does.
  QApplication::sendEvent(list->viewport(), &onBody);
  EXPECT_EQ(shown, 0);
  QContextMenuEvent onHeader(QContextMenuEvent::Mouse, QPoint(10, 5), QPoint(10, 5));
  QApplication::sendEvent(list->Header().viewport(), &onHeader);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(page.commands, std::vector<int>{35401});
}

TEST_F(DownloadListTest, StretchColumnTakesTheRestOfTheWidth) {
  list->InsertColumn(2, L"c", 0, 70);
  page.resize(500, 300);
  page.show();
  QApplication::processEvents();
  const int client = list->viewport()->width();
  // The other two columns take 100 + 70 = 170. Measured from the viewport, as the layout's margins
  // make the list narrower than the page.
  EXPECT_EQ(list->GetColumnWidth(1), client - 170);
  EXPECT_EQ(list->GetColumnWidth(0), 100);
  EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  page.resize(700, 300);
  QApplication::processEvents();
  EXPECT_EQ(list->GetColumnWidth(1), list->viewport()->width() - 170);
  EXPECT_EQ(list->GetColumnWidth(2), 70);
  // Now wider than the view, so the remainder is held at 0 instead of going negative.
  list->SetColumnWidth(0, 2000);
  list->StretchColumn();
  EXPECT_EQ(list->GetColumnWidth(1), 0);

  // Taken up at the next resize: the widths then stay as set, and the horizontal bar may appear
  // since the columns need not fit.
  settings.downloadStretch = 0;
  list->SetColumnWidth(1, 30);
  page.resize(600, 300);
  QApplication::processEvents();
  EXPECT_EQ(list->GetColumnWidth(1), 30);
  EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST(FilterList, OwnColoursOnlyForFiltersThatAct) {
  QtTestApp();
  qvl::settings::RecorderSettings settings;
  CReserveList filters;
  // An own colour needs both a filter that is a favorite, downloads or ignores and that colour's
  // enable flag. Row 0 has both colours enabled but does none of the three, so it keeps the list's
  // colours.
  struct Case {
    bool favorite, download, ignore, enableText, enableBg;
    bool ownText, ownBack;
  } cases[] = {
      {false, false, false, true, true, false, false}, {true, false, false, true, false, true, false},
      {false, true, false, false, true, false, true},  {false, false, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    CReserveList::CItem item;
    item.favorite = c.favorite;
    item.download = c.download;
    item.ignore = c.ignore;
    item.enableText = c.enableText;
    item.text = RGB(200, 0, 0);
    item.enableBg = c.enableBg;
    item.bg = RGB(0, 0, 200);
    filters.AddItem(item);
  }
  SetColumns(settings.filterColumns, {{0, true}, {1, true}, {2, true}, {3, false}});
  CFilterListCtrl list(filters, settings);
  for (int i = 0; i < 4; ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(list.GetTextColor(i), c.ownText ? RGB(200, 0, 0) : list.textColor) << i;
    EXPECT_EQ(list.GetBackColor(i), c.ownBack ? RGB(0, 0, 200) : list.backColor) << i;
  }
  // Cleared first, as GetLinkColor should leave it false here; the row gets the list's text colour
  // although filter 1 has its own.
  list.rowHasLink = false;
  EXPECT_EQ(list.GetLinkColor(1), list.textColor);
  EXPECT_FALSE(list.rowHasLink);
  const auto table = list.HeaderMenuTable();
  ASSERT_GT(table.size(), 7u);
  EXPECT_EQ(table[0].id, 33355);
  EXPECT_EQ(table[5].id, 35500);
  EXPECT_EQ(table[5].text, L"チェックボックス");
  EXPECT_FALSE(table[7].enabled);  // base search cannot be hidden
  EXPECT_TRUE(table[8].enabled);
}

TEST(YPList, RowsTakeTheirYellowPagesColours) {
  QtTestApp();
  CYellowPage yps;
  // The last two flags enable the text and the back colour. A has just the first and B just the
  // second, so each falls back to the list for the other.
  yps.Add(L"A", L"http://a/", L"", true, false, false, RGB(1, 2, 3), RGB(4, 5, 6), true, false);
  yps.Add(L"B", L"http://b/", L"", true, false, false, RGB(1, 2, 3), RGB(4, 5, 6), false, true);
  CYPListCtrl list;
  EXPECT_FALSE(list.HorizontalGrid());
  EXPECT_EQ(list.HorizontalGridColor(), 0x3F3F3Fu);
  EXPECT_EQ(list.VerticalGridStyle(), 2);
  EXPECT_EQ(list.GetTextColor(0), list.textColor);  // no list yet
  list.yellowPages = &yps;
  EXPECT_EQ(list.GetTextColor(0), RGB(1, 2, 3));
  EXPECT_EQ(list.GetBackColor(0), list.backColor);
  EXPECT_EQ(list.GetTextColor(1), list.textColor);
  EXPECT_EQ(list.GetBackColor(1), RGB(4, 5, 6));
}

TEST(PreviewList, RowsFollowTheColourTable) {
  QtTestApp();
  CTestListCtrl list;
  list.previewColors = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0)};
  // Rows 4 and 26 are the ends of the fixed table; 0 and 27 lie outside and get the list's back
  // colour.
  const std::pair<int, COLORREF> rows[] = {{0, list.backColor}, {1, RGB(1, 0, 0)}, {3, RGB(3, 0, 0)},
                                           {4, 0xFFFFFF},       {5, 0xBFBFFF},       {13, 0xFF3F3F},
                                           {16, 0xFF0000},      {25, 0x3F0000},      {26, 0x000000},
                                           {27, list.backColor}};
  for (auto [row, color] : rows) EXPECT_EQ(list.GetBackColor(row), color) << row;
  list.rowHasLink = false;
  EXPECT_EQ(list.GetLinkColor(9), list.linkColor);
  EXPECT_TRUE(list.rowHasLink);
  std::wstring text;
  ASSERT_TRUE(list.GetCellText(0, 0, 1, &text));
  // Lines of 11, 6 and 20 characters and 2 line breaks.
  EXPECT_EQ(text.size(), 39u);
}


class ChannelListTest : public ::testing::Test {
 protected:
  ChannelListTest() {
    // Channel 0 has a genre and a contact URL, channel 1 a filter text colour and neither of
    // those.
    auto a = Channel(L"Alpha", L"A0");
    a.texts[CChannelList::kTextGenre] = L"Game";
    a.texts[CChannelList::kTextContactUrl] = L"http://bbs/";
    channels.AddItem(a);
    channels.AddItem(Channel(L"Beta", L"B0"));
    channels.SetFilterTextColorEnabled(1, true);
    channels.SetFilterTextColor(1, RGB(9, 9, 9));

    ColumnFormat name;
    name.enable = 1;
    name.title = L"名前";
    name.width = 120;
    // $0 becomes the channel's name and $4 its genre.
    name.hint = L"$0 ($4)";
    LineFormat first;
    first.enable = 1;
    first.left.format = L"$0";
    first.right.format = L"$4";
    first.right.enableText = 1;
    first.right.text = RGB(0, 200, 0);
    name.AddLine(first);
    // Left disabled between two enabled lines, so that the tests notice when it is counted.
    LineFormat off;
    name.AddLine(off);
    LineFormat second;
    second.enable = 1;
    second.left.format = L"{$4}x";
    second.left.link = 1;
    name.AddLine(second);
    formats.Add(name);
    // A column stays disabled unless enable is set, so this one must not appear in the list.
    ColumnFormat hidden;
    hidden.title = L"hidden";
    formats.Add(hidden);
    ColumnFormat rest;
    rest.enable = 1;
    rest.title = L"詳細";
    rest.width = 50;
    rest.stretch = 1;
    formats.Add(rest);
  }

  QApplication& app = QtTestApp();
  CChannelList channels;
  ColumnFormatList formats;
};


TEST_F(ChannelListTest, RowsMapThroughTheViewAndTakeFilterOrYellowPageColours) {
  CChannelListCtrl list(channels, formats);
  // View rows 0 and 1 are swapped, and other rows have no channel.
  list.viewRowToChannel = [](int row) { return row == 0 ? 1 : row == 1 ? 0 : -1; };
  EXPECT_EQ(list.MapRow(0), 1);
  // Colours are asked for by channel, not by view row. Channel 1 has a filter colour, which goes
  // before the YP's (1, 1, 1).
  EXPECT_EQ(list.GetTextColor(1), RGB(9, 9, 9));
  EXPECT_EQ(list.GetTextColor(0), RGB(1, 1, 1));
  EXPECT_EQ(list.GetBackColor(0), RGB(250, 250, 250));
  EXPECT_EQ(list.GetLinkColor(0), list.linkColor);
  EXPECT_TRUE(list.rowHasLink);
  EXPECT_EQ(list.GetLinkColor(1), list.textColor);
  EXPECT_FALSE(list.rowHasLink);
  std::wstring hint;
  // Channel 0 is in view row 1; its hint format $0 ($4) expands to Alpha (Game).
  ASSERT_TRUE(list.GetCellText(0, 1, 0, &hint));
  EXPECT_EQ(hint, L"Alpha (Game)");
  ASSERT_TRUE(list.GetCellText(0, 1, 5, &hint));  // no such column: an empty format
  EXPECT_EQ(hint, L"");
}

TEST_F(ChannelListTest, PreparedRowHoldsTheExpandedEnabledLines) {
  CChannelListCtrl list(channels, formats);
  list.viewRowToChannel = [](int row) { return row == 0 ? 0 : -1; };
  list.PrepareRow(0);
  // 2 of the 3 columns and 2 of the first column's 3 lines are enabled. The cache holds just
  // these, with the codes replaced by the channel's texts, so its indexes skip the disabled ones.
  ASSERT_EQ(list.RowCache().GetCount(), 2);
  ColumnFormat first;
  ASSERT_TRUE(list.RowCache().GetAt(0, first));
  ASSERT_EQ(first.GetLineCount(), 2);
  LineFormat line;
  first.GetLine(0, line);
  EXPECT_EQ(line.left.format, L"Alpha");
  EXPECT_EQ(line.right.format, L"Game");
  first.GetLine(1, line);
  // {$4}x expands to the genre followed by x; the braces do not show up.
  EXPECT_EQ(line.left.format, L"Gamex");
  // A row without a channel keeps what was prepared last.
  list.PrepareRow(1);
  ASSERT_TRUE(list.RowCache().GetAt(0, first));
  first.GetLine(0, line);
  EXPECT_EQ(line.left.format, L"Alpha");
}

TEST_F(ChannelListTest, ColumnsComeFromTheFormatsAndTheStretchColumnFills) {
  CChannelListCtrl list(channels, formats);
  list.ResetColumns();
  ASSERT_EQ(list.GetColumnCount(), 2);
  EXPECT_EQ(list.linesPerRow, 2);  // enabled lines only
  EXPECT_EQ(list.GetColumnWidth(0), 120);
  EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  list.resize(400, 200);
  list.show();
  QApplication::processEvents();
  // Column 1 has stretch set, so its width of 50 gives way to what column 0 leaves.
  EXPECT_EQ(list.GetColumnWidth(1), list.viewport()->width() - 120);
}

TEST_F(ChannelListTest, PartsAreDrawnInTheirOwnColours) {
  CChannelListCtrl list(channels, formats);
  list.ResetColumns();
  list.SetItemCountKeepScroll(2);
  // Gradient and grid are off so that the colours searched for come from the text alone.
  list.gradient = false;
  list.SetHorizontalGrid(false, 0, 0);
  list.SetVerticalGrid(false, 0, 0);
  list.linesPerRow = 1;
  // Large glyphs have pixels in the full pen colour, while thin strokes may be blended throughout.
  // The font is set before the image is made, so that ItemHeight() fits it.
  QFont big = list.font();
  big.setPixelSize(20);
  list.setFont(big);
  QImage image(120, list.ItemHeight(), QImage::Format_RGB32);
  {
    QPainter painter(&image);
    list.DrawItem(painter, 0, QRect(0, 0, 120, list.ItemHeight()), false, false);
  }
  // The right part, "Game", is green; the left part, "Alpha", in the YP's text colour.
  bool green = false, dark = false;
  for (int y = 0; y < image.height(); ++y) {
    // One matching pixel is enough; the ranges 60 to 117 and 0 to 39 keep the right and left parts
    // apart.
    for (int x = 60; x < 118; ++x) green |= image.pixelColor(x, y) == QColor(0, 200, 0);
    for (int x = 0; x < 40; ++x) dark |= image.pixelColor(x, y) == QColor(1, 1, 1);
  }
  EXPECT_TRUE(green);
  EXPECT_TRUE(dark);
}

TEST(InfoEdit, SearchCommandsStoreTheSelectionAndGoToTheMainWindow) {
  QtTestApp();
  CommandSink main;
  // main is the edit's window() and gets its commands; as the parent it also deletes it.
  auto* edit = new CInfoEdit(&main);
  edit->setPlainText(QString::fromStdWString(L"チャンネル名 (10/ 2)\n[ゲーム]"));
  EXPECT_TRUE(edit->isReadOnly());
  // Nothing is selected yet: the command is sent all the same, with an empty text stored.
  EXPECT_TRUE(edit->OnCommand(CInfoEdit::kCommandSearchChannel));
  EXPECT_EQ(edit->storedSelection, L"");
  EXPECT_EQ(main.commands, std::vector<int>{33234});
  EXPECT_TRUE(edit->OnCommand(CInfoEdit::kCommandSelectAll));
  EXPECT_TRUE(edit->OnCommand(CInfoEdit::kCommandSearchGoogle));
  EXPECT_EQ(edit->storedSelection, L"チャンネル名 (10/ 2)\n[ゲーム]");
  EXPECT_EQ(main.commands, (std::vector<int>{33234, 33235}));
  QTextCursor cursor = edit->textCursor();
  // Anchor 2 and caret 5 select three characters, the third to the fifth.
  cursor.setPosition(2);
  cursor.setPosition(5, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
  edit->StoreSelection();
  EXPECT_EQ(edit->storedSelection, L"ンネル");
  EXPECT_FALSE(edit->OnCommand(1));

  std::vector<std::wstring> texts;
  edit->showMenu = [&](QMenu& menu) {
    // The texts are copied here, as the menu is gone when sendEvent returns.
    for (QAction* a : menu.actions()) texts.push_back(a->isSeparator() ? L"-" : a->text().toStdWString());
  };
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
  QApplication::sendEvent(edit->viewport(), &event);
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"コピー(&C)", L"-", L"すべて選択(&A)", L"-", L"チャンネル検索(&F)",
                                              L"Googleで検索(&G)"}));
}

TEST(ChannelListTemplates, EveryBuiltInTemplatePaintsARealChannel) {
  QtTestApp();
  CChannelList channels;
  // The markup characters must come through expansion unchanged, since the name is searched for
  // literally below.
  auto channel = Channel(L"配信チャンネル<b>&", L"00112233445566778899AABBCCDDEEFF");
  auto& t = channel.texts;
  t[CChannelList::kTextGenre] = L"ゲーム";
  t[CChannelList::kTextDetail] = L"雑談 - <Free> & まったり";
  t[CChannelList::kTextContactUrl] = L"http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/1395690547/";
  t[CChannelList::kTextListeners] = L"12";
  t[CChannelList::kTextRelays] = L"3";
  t[CChannelList::kTextBitrate] = L"512";
  t[CChannelList::kTextType] = L"FLV";
  t[CChannelList::kTextUptime] = L"25:01";
  channel.listeners = 12;
  channel.relays = 3;
  channel.bitrate = 512;
  // 25 * 60 + 1, the same uptime as the text 25:01.
  channel.uptimeMinutes = 1501;
  channels.AddItem(channel);
  qvl::settings::RecorderSettings settings;
  using namespace qvl::settings;
  void (*const templates[])(ColumnFormatList&) = {MakeTemplateOneLine,        MakeTemplateOneLineSimple,
                                                  MakeTemplateOneLineCompact, MakeTemplateTwoLines,
                                                  MakeTemplateTwoLinesFilter, MakeTemplateTwoLinesSimple};
  // Each template fills a fresh format list, which is declared before the list control and so
  // outlives it.
  for (auto make : templates) {
    ColumnFormatList formats;
    make(formats);
    CChannelListCtrl list(channels, formats);
    ApplyMainListLook(list, settings, true);
    list.ResetColumns();
    list.SetItemCountKeepScroll(1);
    ASSERT_GT(list.GetColumnCount(), 0);
    QImage image(800, list.ItemHeight(), QImage::Format_RGB32);
    {
      QPainter painter(&image);
      // Painting the row is what fills RowCache(), which is read below.
      list.DrawItem(painter, 0, QRect(0, 0, 800, list.ItemHeight()), false, true);
    }
    ASSERT_EQ(list.RowCache().GetCount(), list.GetColumnCount());
    std::wstring all;
    for (int c = 0; c < list.RowCache().GetCount(); ++c) {
      ColumnFormat column;
      list.RowCache().GetAt(c, column);
      LineFormat line;
      // GetLine returns false past the last line and so ends the loop.
      for (int i = 0; column.GetLine(i, line); ++i) all += line.left.format + line.center.format + line.right.format;
    }
    EXPECT_NE(all.find(L"配信チャンネル<b>&"), std::wstring::npos);
    EXPECT_EQ(all.find(L"$0"), std::wstring::npos);  // nothing left unexpanded
  }
}

}  // namespace
