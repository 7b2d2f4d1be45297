/*
 * Checks the tool bar, its drop-down menus and the chevron through a real CMainDlg built over a
 * CMainApp. A test first puts sort entries, templates or flags into app.settings and then calls
 * Window(). After that it reads the menus built by FillMenu or FillChevronMenu, or sends command
 * numbers through dialog->commands and looks at the settings they changed. Menus are mostly
 * compared as lists of command numbers, so a moved, missing or regrouped entry shows up as a
 * difference.
 */
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/window/CustomReBar.h"
#include "recorder/window/CustomToolBar.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/MainMenus.h"
#include "recorder/window/WindowMessages.h"

namespace {

class ToolBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApp();
    // The same value WindowFixture uses for an application that is past its first start.
    app.settings.boot = 2;
  }

  // The caller's local pointer dies before the fixture's app, which the dialog works on. Settings
  // that OnInitDialog reads have to be in place before this call.
  std::unique_ptr<CMainDlg> Window() {
    auto dialog = std::make_unique<CMainDlg>(app);
    dialog->OnInitDialog();
    return dialog;
  }

  // Separators become 0 so that the grouping is compared too. An action without data would also
  // read as 0.
  static std::vector<int> Ids(const QMenu& menu) {
    std::vector<int> ids;
    for (const QAction* action : menu.actions()) ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    return ids;
  }
  // Separators are dropped here, so an index into this list is not an index into Ids(): in the
  // template menu Texts[2] belongs to ids[3].
  static std::vector<std::wstring> Texts(const QMenu& menu) {
    std::vector<std::wstring> texts;
    for (const QAction* action : menu.actions()) {
      if (!action->isSeparator()) texts.push_back(qvl::ui::FromQString(action->text()));
    }
    return texts;
  }

  // An entry is offered only if check is set and at least one of the three targets is not -1.
  void AddSort(const std::wstring& name, int check, std::array<int, 3> targets) {
    MenuSortItem item;
    item.name = name;
    item.check = check;
    item.targets = targets;
    app.settings.sortMenu.Add(item);
  }

  CMainApp app;
};


TEST_F(ToolBarTest, SixButtonsWithTheirTooltipsAndMenus) {
  auto dialog = Window();
  CCustomToolBar* bar = dialog->ReBar()->ToolBar();
  const wchar_t* tips[] = {L"更新", L"通知", L"ソート", L"テンプレート", L"表示", L"オプション"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(qvl::ui::FromQString(bar->Button(i)->toolTip()), tips[i]);
    EXPECT_EQ(bar->Button(i)->property("commandId").toInt(), 33375 + i);
  }
  // MenuButtonPopup splits the button: its face acts by itself and only the arrow opens the menu.
  // With InstantPopup a press anywhere opens the menu.
  EXPECT_EQ(bar->Button(0)->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(bar->Button(1)->popupMode(), QToolButton::InstantPopup);
  // The refresh drop-down has no refresh entry; the chevron's has.
  EXPECT_EQ(Ids(*bar->FillMenu(0)).front(), kCmdAutoRefresh);
  EXPECT_EQ(Ids(*bar->FillMenu(1)),
            (std::vector<int>{33284, 0, 32971, 32972, 0, 33282, 33281, 0, 33286, 32910}));
  EXPECT_EQ(Ids(*bar->FillMenu(4)),
            (std::vector<int>{32963, 0, 33274, 33147, 32961, 32960, 33242, 0, 33135, 33136, 33137, 0, 33277, 33255}));
  EXPECT_EQ(Ids(*bar->FillMenu(5)), (std::vector<int>{32778, 0, 32780, 0, 32851}));
  // A menu reflects the settings at the moment it opens.
  app.settings.notifyBaseNew = 1;
  EXPECT_TRUE(qvl::ui::FindMenuAction(*bar->FillMenu(1), 32971)->isChecked());
}

TEST_F(ToolBarTest, ButtonsAreSizedInDialogUnitsOfTheWindowFont) {
  auto dialog = Window();
  QToolButton* button = dialog->ReBar()->ToolBar()->Button(0);
  const qvl::ui::DialogUnits units(dialog->font());
  EXPECT_EQ(button->size(), QSize(units.X(22), units.Y(16)));
  // Tripling the font size makes the expected pixel size differ clearly from the first one. No
  // events are processed after setFont, so the button has to take its new size during the font
  // change itself.
  QFont big = dialog->font();
  big.setPointSize(big.pointSize() * 3);
  dialog->setFont(big);
  const qvl::ui::DialogUnits bigUnits(big);
  EXPECT_EQ(button->size(), QSize(bigUnits.X(22), bigUnits.Y(16)));
}

TEST_F(ToolBarTest, RefreshButtonFaceRefreshes) {
  auto dialog = Window();
  int refreshes = 0;
  dialog->onRefresh = [&] { ++refreshes; };
  dialog->ReBar()->ToolBar()->Button(0)->click();
  EXPECT_EQ(refreshes, 1);
}

TEST_F(ToolBarTest, RefreshItemStatesFollowTheRefreshState) {
  // Observe disables the automatic item and leaves it unchecked even while running is set.
  // Pending, in the last row, disables it too but keeps the check mark. Start is disabled only in
  // the second row, where observe is set without stop.
  struct Case {
    bool stop, observe, running, pending;
    bool autoEnabled, autoChecked, startEnabled;
  } cases[] = {
      {true, true, true, false, false, false, true},    {false, true, true, false, false, false, false},
      {false, false, true, false, true, true, true},    {false, false, false, false, true, false, true},
      {false, false, true, true, false, true, true},
  };
  for (const auto& c : cases) {
    const auto states = mainmenu::ComputeRefreshItemStates(c.stop, c.observe, c.running, c.pending);
    EXPECT_EQ(states.autoEnabled, c.autoEnabled);
    EXPECT_EQ(states.autoChecked, c.autoChecked);
    EXPECT_EQ(states.startEnabled, c.startEnabled);
  }
}

TEST_F(ToolBarTest, SortMenuNumbersOnlyOfferedEntries) {
  AddSort(L"名前", 1, {-1, -1, 0});
  AddSort(L"キーなし", 1, {-1, -1, -1});  // no item, no number
  AddSort(L"切", 0, {6, -1, -1});
  AddSort(L"リスナー", 1, {-1, 6, -1});
  // The index counts offered entries, not table rows: リスナー is row 3 of the table but offered entry
  // 1, hence command 35700 + 1 = 35701.
  app.settings.sortIndex = 1;
  auto dialog = Window();
  QMenu* menu = dialog->ReBar()->ToolBar()->FillMenu(2);
  EXPECT_EQ(Ids(*menu), (std::vector<int>{33387, 0, 35700, 35701}));
  EXPECT_EQ(Texts(*menu), (std::vector<std::wstring>{L"ソートの設定(&C)...", L"名前", L"リスナー"}));
  EXPECT_TRUE(qvl::ui::FindMenuAction(*menu, 35701)->isChecked());
  // The main menu's entry became the same submenu.
  QMenu* mainSort = nullptr;
  for (QAction* top : dialog->MainMenu()->actions()) {
    // Top-level actions without a submenu yield an empty list, so the loop passes over them.
    for (QAction* a : top->menu() ? top->menu()->actions() : QList<QAction*>{}) {
      if (a->data().toInt() == kCmdSortMenu) mainSort = a->menu();
    }
  }
  ASSERT_NE(mainSort, nullptr);
  EXPECT_EQ(Ids(*mainSort), Ids(*menu));
  EXPECT_EQ(qvl::ui::FromQString(mainSort->title()), L"ソート(&S)");
}

TEST_F(ToolBarTest, SortCommandTogglesOnTheSameEntryOnly) {
  AddSort(L"a", 1, {-1, -1, 0});
  AddSort(L"b", 1, {-1, -1, 6});
  app.settings.sortEnable = 0;
  auto dialog = Window();
  std::vector<int> sorted;
  // Hooked in after Window(), so the list holds only what the four dispatches below cause.
  dialog->applyMenuSort = [&](int index) { sorted.push_back(index); };
  dialog->commands.Dispatch(35700);  // the current entry again
  EXPECT_EQ(app.settings.sortToggle, 1);
  EXPECT_EQ(app.settings.sortEnable, 1);
  EXPECT_EQ(app.settings.listSortLastGreater, 1);
  dialog->commands.Dispatch(35700);
  EXPECT_EQ(app.settings.sortToggle, 0);
  // This third press leaves the toggle at 1, so the 0 read after 35701 shows that another entry
  // does not take the toggle over.
  dialog->commands.Dispatch(35700);
  dialog->commands.Dispatch(35701);
  EXPECT_EQ(app.settings.sortToggle, 0);
  EXPECT_EQ(app.settings.sortIndex, 1);
  EXPECT_EQ(sorted, (std::vector<int>{0, 0, 0, 1}));
}

TEST_F(ToolBarTest, TemplateMenuShowsTheFirstFiftyCheckedTemplates) {
  // 62 templates with T1 unchecked leave 61 to offer, more than the menu takes. It holds 50 of
  // them, 35600 to 35649, and with the leading entry and the separator that makes 52.
  for (int i = 0; i < 62; ++i) {
    TemplateItem item;
    item.check = i == 1 ? 0 : 1;
    item.name = L"T" + std::to_wstring(i);
    ColumnFormat column;
    column.enable = 1;
    column.width = 50;
    item.columns.Add(column);
    item.columns.Add(column);
    app.settings.templates.Add(item);
  }
  auto dialog = Window();
  QMenu* menu = dialog->ReBar()->ToolBar()->FillMenu(3);
  const auto ids = Ids(*menu);
  ASSERT_EQ(ids.size(), 52u);
  EXPECT_EQ(ids[2], 35600);
  EXPECT_EQ(ids.back(), 35649);
  EXPECT_EQ(Texts(*menu)[2], L"T2");  // the unchecked one takes no number
  CChannelListCtrl list(app.channelList, app.settings.columnFormat);
  dialog->SetLists(&list, nullptr, nullptr);
  const int before = list.GetColumnCount();
  // 35601 is the second offered entry, T2, whose two columns replace the column format and reach
  // the attached list.
  dialog->commands.Dispatch(35601);
  EXPECT_EQ(app.settings.columnFormat.GetCount(), 2);
  EXPECT_EQ(list.GetColumnCount(), 2);
  // Had the list begun with two columns, the check above would prove nothing.
  EXPECT_NE(before, 2);
  // The list was declared after the dialog and is destroyed first, so the dialog must give up its
  // pointer before the test ends.
  dialog->SetLists(nullptr, nullptr, nullptr);
}

TEST_F(ToolBarTest, ChevronOffersTheMenusOfHiddenButtons) {
  auto dialog = Window();
  CCustomReBar* rebar = dialog->ReBar();
  CCustomToolBar* bar = rebar->ToolBar();
  dialog->show();
  const int button = bar->Button(0)->width();
  dialog->resize(button * 6 + 200, 300);
  QCoreApplication::processEvents();
  EXPECT_GE(rebar->width(), button * 6);
  EXPECT_TRUE(rebar->Chevron()->isHidden());
  // With nothing hidden the result is the number of buttons, one past the last index.
  EXPECT_EQ(bar->FirstHiddenButton(), 6);
  // Only the refresh button fits.
  dialog->resize(button + 40, 300);
  QCoreApplication::processEvents();
  ASSERT_TRUE(rebar->isVisible());
  EXPECT_LE(rebar->width(), dialog->width());
  EXPECT_LT(rebar->width(), button * 6);
  EXPECT_FALSE(rebar->Chevron()->isHidden());
  // Sizes the bar directly, apart from the dialog's layout: 20 pixels beyond one button leave no
  // room for the second. A visible widget gets its resize event at once, so no events need
  // processing.
  rebar->resize(button + 20, rebar->height());
  EXPECT_FALSE(rebar->Chevron()->isHidden());
  EXPECT_EQ(bar->FirstHiddenButton(), 1);
  QMenu* menu = rebar->FillChevronMenu();
  std::vector<std::wstring> titles;
  for (QAction* a : menu->actions()) titles.push_back(qvl::ui::FromQString(a->text()));
  EXPECT_EQ(titles, (std::vector<std::wstring>{L"通知(&N)", L"ソート(&S)", L"テンプレート(&P)", L"表示(&V)", L"オプション(&O)"}));
  // Four pixels hold no button, so the refresh button moves into the chevron menu as well. Its
  // face can't be clicked there, which is why its submenu starts with the refresh command.
  rebar->resize(4, rebar->height());
  menu = rebar->FillChevronMenu();
  ASSERT_EQ(menu->actions().size(), 6);
  EXPECT_EQ(Ids(*menu->actions()[0]->menu()).front(), kCmdRefresh);
}

}  // namespace
