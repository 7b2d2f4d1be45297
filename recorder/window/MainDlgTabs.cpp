// The main tab strip: building it from the main-tab table, the tab change, captions with
// counts, clicks, the wheel and the strip's menu.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>

#include "platform/ui/EventHook.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/WindowMessages.h"

namespace {

// Monotonic clock, so setting the system time can't fake or hide a double click. Only differences
// between two values mean anything.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// "caption(a/b/c)"
std::wstring Counted(const std::wstring& caption, std::initializer_list<int> counts) {
  std::wstring text = caption + L"(";
  // The text already ends in "(", so back() has a character to read, and the slash is left out
  // before the first number only: 2, 3 and 10 give "(2/3/10)".
  for (int n : counts) text += (text.back() == L'(' ? L"" : L"/") + std::to_wstring(n);
  return text + L")";
}

// A range test, so it depends on the order of the constants: a kind inserted between kNew and
// kSearch is treated as a channel list everywhere in this file.
bool IsChannelKind(int kind) { return kind >= MainTabTable::kNew && kind <= MainTabTable::kSearch; }

// Over the row of tabs of a strip that is shown.
bool Over(const QTabBar* strip, const QPoint& globalPos) {
  // rect() is in the strip's own coordinates, so the global point is mapped first. A missing strip
  // counts as not hit.
  return strip && strip->isVisible() && strip->rect().contains(strip->mapFromGlobal(globalPos));
}

}  // namespace

std::wstring CMainDlg::MainTabCaption(const MainTabTable::Entry& entry, int count, int recording, int inProgress,
                                      int all) {
  if (!entry.number) return entry.name;
  // Leading zero counts are dropped, so the number of figures tells them apart. With 2 recording,
  // 3 in progress and 10 in all the caption ends in (2/3/10); with none recording it is (3/10),
  // with none in progress either (10), and an empty list leaves the bare name.
  if (entry.kind == MainTabTable::kDownload) {
    if (recording > 0) return Counted(entry.name, {recording, inProgress, all});
    if (inProgress > 0) return Counted(entry.name, {inProgress, all});
    if (all > 0) return Counted(entry.name, {all});
    return entry.name;
  }
  return count >= 1 ? Counted(entry.name, {count}) : entry.name;
}

std::wstring CMainDlg::SubTabCaption(const std::wstring& name, int count) {
  return count >= 1 ? Counted(name, {count}) : name;
}

void CMainDlg::SetUpMainTabs() {
  // true marks a change made on the strip itself, which then takes the keyboard focus.
  tabs_->onSelChange = [this] { OnSelChangeMainTab(true); };
  tabs_->onClick = [this] { OnMainTabClick(NowMs()); };
  tabs_->onRClick = [this](const QPoint& at) { OnMainTabRClick(at); };
  tabs_->onWheel = [this](int delta, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint& at) {
    OnMouseWheel(delta, modifiers, buttons, at);
  };
  // A right click where no page shows still offers the strip's menu.
  qvl::ui::EventHook::Install(centralWidget(), [this](QObject*, QEvent* e) {
    // isHidden() reads the stack's own flag, which OnSelChangeMainTab sets when no tab is
    // selected. While a page shows, the event is left alone.
    if (e->type() != QEvent::ContextMenu || !pages_->isHidden()) return false;
    OnMainTabRClick(static_cast<QContextMenuEvent*>(e)->globalPos());
    return true;
  });

  // A click anywhere on the status bar: the panes pass their clicks on to it.
  qvl::ui::EventHook::Install(statusBar(), [this](QObject*, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
      OnStatusBarClick();
    }
    return false;
  });

  commands.On(kCmdMainTabSettings, [this] {
    app_.settings.dialogMain = 0;  // the display dialog opens on its first page
    commands.Dispatch(kCmdDisplaySettings);
  });
  commands.On(kCmdMainTabReset, [this] { OnMainTabReset(); });
  commands.On(kCmdMainTabDrag, [this] {
    auto& drag = app_.settings.tabMainDrag;
    drag = !drag;
    tabs_->SetDragAllowed(drag != 0);
  });
  // One handler serves the whole range; OnMainTabToggle gets the table index back by subtracting
  // the first id.
  commands.OnRange(kCmdMainTabToggleFirst, kCmdMainTabToggleLast, [this](int id) { OnMainTabToggle(id); });
}

void CMainDlg::SetSubTabStrips(QTabBar* yellowPages, QTabBar* filters) {
  ypStrip_ = yellowPages;
  filterStrip_ = filters;
  // One wheel hook per strip: the old ones go with the strips they watched.
  for (auto& hook : stripHooks_) delete hook.data();
  const std::array<QTabBar*, 2> strips{yellowPages, filters};
  for (std::size_t i = 0; i < strips.size(); ++i) {
    if (!strips[i]) continue;
    // The hook lives with the strip, not with this window, so it holds a guarded pointer and does
    // nothing once the window is gone.
    stripHooks_[i] = qvl::ui::EventHook::Install(strips[i], [self = QPointer<CMainDlg>(this)](QObject*, QEvent* e) {
      if (!self || e->type() != QEvent::Wheel) return false;
      const auto* wheel = static_cast<QWheelEvent*>(e);
      return self->OnMouseWheel(wheel->angleDelta().y(), wheel->modifiers(), wheel->buttons(),
                                wheel->globalPosition().toPoint());
    });
  }
  ApplyDisplaySettings();
  ApplyTabStyles();
}

int CMainDlg::CurrentTabKind() const {
  const auto& table = app_.settings.mainTabs;
  // The strip holds the enabled entries only, so its positions differ from table indexes. With
  // entry 1 hidden, position 1 is table index 2.
  return table.GetTabKind(table.IndexAtPosition(tabs_->GetCurSel()));
}

void CMainDlg::ShowPage(int page) {
  pages_->setCurrentIndex(page);
  // The stack may have been hidden while no tab was selected, and changing the index alone would
  // not bring it back.
  pages_->show();
}

void CMainDlg::RebuildMainTabs() {
  auto& s = app_.settings;
  // Painting stays off until the end, so the emptied strip and the passing selections are not
  // drawn.
  tabs_->setUpdatesEnabled(false);
  app_.views.ypTabs.ClearYellowPageTabs();
  tabs_->DeleteAllItems();
  int position = 0;
  for (const auto& entry : s.mainTabs.Entries()) {
    // position advances for enabled entries only; OnCountsChanged walks the table the same way and
    // relies on this match. The names go in without counts, which its next run adds.
    if (entry.enable) tabs_->InsertItem(position++, qvl::ui::MenuText(entry.name));
  }
  if (rebuildYellowPageStrip) {
    rebuildYellowPageStrip();
  } else {
    app_.views.RebuildYellowPageTabs(s.yellowPages);
  }
  // tabMainLast is a table index, not a strip position. If that tab is now hidden, the first one
  // is selected instead.
  const int selected = s.mainTabs.PositionOf(s.tabMainLast);
  tabs_->SetCurSel(selected < 0 ? 0 : selected);
  OnSelChangeMainTab();
  tabs_->setUpdatesEnabled(true);
}

void CMainDlg::OnSelChangeMainTab(bool fromStrip) {
  auto& s = app_.settings;
  const int index = s.mainTabs.IndexAtPosition(tabs_->GetCurSel());
  // With every tab hidden there is no page to show. tabMainLast keeps its old value, so the last
  // real tab is still remembered.
  if (index < 0) {
    pages_->hide();
    return;
  }
  s.tabMainLast = index;
  const int kind = s.mainTabs.GetTabKind(index);
  if (IsChannelKind(kind)) {
    // Each sub strip belongs to one kind and also needs its own setting. The other channel kinds
    // share the page but show neither strip.
    if (ypStrip_) ypStrip_->setVisible(kind == MainTabTable::kChannel && s.menuSubtabChannel);
    if (filterStrip_) filterStrip_->setVisible(kind == MainTabTable::kFavorite && s.menuSubtabFavorite);
    if (showChannelView) showChannelView(kind, app_.GetCurrentTabItemCount());
    ShowPage(kChannelPage);
  } else if (kind == MainTabTable::kDownload) {
    if (downloadItemChanged) downloadItemChanged();
    ShowPage(kDownloadPage);
  } else if (kind == MainTabTable::kFilter) {
    if (filterItemChanged) filterItemChanged();
    ShowPage(kFilterPage);
  }
  if (fromStrip) tabs_->setFocus();
}

void CMainDlg::OnMainTabClick(std::int64_t nowMs) {
  const int selected = tabs_->GetCurSel();
  // A second click on the same tab inside the system's double-click time refreshes the channels.
  // The limit itself is excluded: at 400 ms, a gap of 399 counts and 400 does not. A negative
  // index means there is no earlier click to compare with.
  if (lastTabClickIndex_ >= 0 && selected == lastTabClickIndex_ && nowMs - lastTabClick_ >= 0 &&
      nowMs - lastTabClick_ < QApplication::doubleClickInterval()) {
    commands.Dispatch(kCmdRefresh);
  }
  lastTabClick_ = nowMs;
  lastTabClickIndex_ = selected;
}

void CMainDlg::OnCountsChanged() {
  ++recounts;
  const auto& s = app_.settings;
  auto& views = app_.views;
  const std::array<QTabBar*, 3> strips{tabs_, ypStrip_.data(), filterStrip_.data()};
  for (QTabBar* strip : strips) {
    if (strip) strip->setUpdatesEnabled(false);
  }
  const int recording = app_.downloadList.GetActiveCount();
  const int inProgress = app_.downloadList.GetDownloadCount();
  const int all = app_.downloadList.GetCount();
  int position = 0;
  for (const auto& entry : s.mainTabs.Entries()) {
    // Skipped before position moves on, or every caption after a hidden entry would land on the
    // wrong tab.
    if (!entry.enable) continue;
    int count = 0;
    if (IsChannelKind(entry.kind)) count = views.GetRowCount(entry.kind, 0);
    if (entry.kind == MainTabTable::kFilter) count = s.filters.GetCount();
    tabs_->SetItemText(position++, qvl::ui::MenuText(MainTabCaption(entry, count, recording, inProgress, all)));
  }
  const auto captionStrip = [](QTabBar* strip, int allCount, const ChannelTabList& list) {
    if (!strip || strip->count() == 0) return;
    strip->setTabText(0, qvl::ui::MenuText(SubTabCaption(L"すべて", allCount)));
    // Tab 0 is the fixed "all" tab, so list entry i belongs to tab i + 1. Both limits are checked
    // because strip and list may differ in length: 4 tabs and 5 entries fill tabs 1 to 3 and stop.
    for (int i = 0; i + 1 < strip->count() && i < list.GetCount(); ++i) {
      std::wstring name;
      list.GetTabName(i, &name);
      strip->setTabText(i + 1, qvl::ui::MenuText(SubTabCaption(name, list.GetTabResultCount(i))));
    }
  };
  captionStrip(ypStrip_, views.GetRowCount(MainTabTable::kChannel, 0), views.ypTabs);
  captionStrip(filterStrip_, views.GetRowCount(MainTabTable::kFavorite, 0), views.filterTabs);
  for (QTabBar* strip : strips) {
    if (!strip) continue;
    strip->setUpdatesEnabled(true);
    strip->repaint();
  }
  // New captions can change the tabs' widths; the layout is posted, so it runs after this handler.
  Handle().PostApp(kMsgLayout);
}

QMenu* CMainDlg::BuildMainTabMenu() {
  const auto& table = app_.settings.mainTabs;
  std::vector<qvl::ui::MenuItemSpec> items{
      {kCmdMainTabSettings, L"メインタブの設定(&C)..."},
      qvl::ui::MenuItemSpec::Separator(),
      {kCmdMainTabDrag, L"ドラッグ＆ドロップで配置変更(D)", app_.settings.tabMainDrag != 0, true, true},
      qvl::ui::MenuItemSpec::Separator(),
      {kCmdMainTabReset, L"リセット(&R)"},
  };
  if (table.GetCount() > 0) items.push_back(qvl::ui::MenuItemSpec::Separator());
  const MainTabTable defaults = MainTabTable::Defaults();
  const int last = kCmdMainTabToggleLast - kCmdMainTabToggleFirst;
  // The cap keeps the ids inside the range SetUpMainTabs registered; entries beyond it get no menu
  // item.
  for (int t = 0; t < table.GetCount() && t <= last; ++t) {
    const int kind = table.GetTabKind(t);
    // The kind's own name, whatever the user captioned it.
    const std::wstring name = kind >= 0 && kind < defaults.GetCount() ? defaults.Entries()[kind].name : L"";
    items.push_back({kCmdMainTabToggleFirst + t, name, table.IsVisible(t), true, true});
  }
  return qvl::ui::BuildMenu(items, &commands, nullptr);
}

void CMainDlg::OnMainTabRClick(const QPoint& globalPos) {
  QMenu* menu = BuildMainTabMenu();
  menu->exec(globalPos);
  // exec() returns when the menu closes; deletion waits for the event loop, so events still queued
  // for the menu don't meet a dead object.
  menu->deleteLater();
}

void CMainDlg::OnMainTabToggle(int id) {
  auto& table = app_.settings.mainTabs;
  const int t = id - kCmdMainTabToggleFirst;
  if (t < 0 || t >= table.GetCount()) return;
  if (table.IsVisible(t)) {
    // Read before SetVisible, because a hidden entry no longer has a position on the strip.
    const int position = table.PositionOf(t);
    if (position == tabs_->GetCurSel() && tabs_->count() > 1) {
      // The selection moves off the tab before it goes: to the right neighbour on screen, or to
      // the left one from the end. Of 4 tabs, visual place 1 goes to 2, and 3 goes to 2. Visual
      // places are used because dragging can make them differ from positions.
      const int visual = tabs_->VisualOf(position);
      tabs_->SelectVisual(visual + 1 < tabs_->count() ? visual + 1 : visual - 1);
    }
    tabs_->DeleteItem(position);
    table.SetVisible(t, false);
  } else {
    // Made visible first, so that PositionOf can tell where the tab belongs. It goes in without
    // text, and the counts message posted below brings its caption.
    table.SetVisible(t, true);
    tabs_->InsertItem(table.PositionOf(t), QString());
  }
  if (!app_.closing) Handle().PostApp(kMsgCountsChanged);
  OnSelChangeMainTab();
}

void CMainDlg::OnMainTabReset() {
  auto& table = app_.settings.mainTabs;
  for (int t = 0; t < table.GetCount(); ++t) table.SetVisible(t, true);
  // The rebuild puts back plain names, so the counts message below is needed to restore the
  // numbers.
  RebuildMainTabs();
  if (resetChannelViews) resetChannelViews();
  if (!app_.closing) Handle().PostApp(kMsgCountsChanged);
  LayoutControls();
}

bool CMainDlg::OnMouseWheel(int delta, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons,
                            const QPoint& globalPos) {
  // A turn with a key or button held is not taken, nor is one without a vertical part.
  if (delta == 0 || modifiers != Qt::NoModifier || buttons != Qt::NoButton) return false;
  if (Over(tabs_, globalPos)) {
    const int next = CReorderTabCtrl::WheelStep(tabs_->currentIndex(), tabs_->count(), delta);
    if (next < 0) return false;
    tabs_->SelectVisual(next);
    // Called without the strip flag, so turning the wheel leaves the keyboard focus where it was.
    OnSelChangeMainTab();
    return true;
  }
  for (int strip = 0; strip < 2; ++strip) {
    QTabBar* bar = strip == 0 ? ypStrip_.data() : filterStrip_.data();
    if (!Over(bar, globalPos)) continue;
    const int next = CReorderTabCtrl::WheelStep(bar->currentIndex(), bar->count(), delta);
    if (next < 0) return false;
    {
      // With the bar's signals blocked, its own change signal stays silent and subTabChanged
      // reports the step once, with 0 for the yellow-page strip and 1 for the filter strip.
      const QSignalBlocker quiet(bar);
      bar->setCurrentIndex(next);
    }
    if (subTabChanged) subTabChanged(strip);
    return true;
  }
  return false;
}

void CMainDlg::OnStatusBarClick() {
  auto& s = app_.settings;
  const int kind = CurrentTabKind();
  // Each page type has its own info flag, so toggling one leaves the other alone. On the filter
  // tab a click does nothing.
  if (kind == MainTabTable::kDownload) {
    s.infoDownload = !s.infoDownload;
    if (relayoutDownloadPage) relayoutDownloadPage();
  } else if (IsChannelKind(kind)) {
    s.infoChannel = !s.infoChannel;
    if (relayoutChannelPage) relayoutChannelPage();
  }
}

void CMainDlg::OnRefreshDone() {
  // -1 stands for no page and matches neither branch below, so a hidden stack gets no item update.
  const int kind = pages_->isHidden() ? -1 : CurrentTabKind();
  if (IsChannelKind(kind)) {
    if (channelItemChanged) channelItemChanged();
  } else if (kind == MainTabTable::kDownload) {
    if (downloadItemChanged) downloadItemChanged();
  }
  if (pages_->currentWidget()) pages_->currentWidget()->update();
}
