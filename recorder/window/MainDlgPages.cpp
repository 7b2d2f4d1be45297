// The channel, filter and download pages inside the main window, and what each asks of it.
#include <QStackedWidget>

#include "platform/ui/PlainText.h"
#include "recorder/lists/InfoEdit.h"
#include "recorder/window/ChannelDlg.h"
#include "recorder/window/DownloadDlg.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/ReserveDlg.h"

void CMainDlg::CreatePages() {
  // Each page gets pages_ as its parent, so Qt deletes it along with the stack. The order of
  // pageWidgets_ is the order in which the pages enter the stack.
  channelPage_ = new CChannelDlg(app_, pages_);
  filterPage_ = new CReserveDlg(app_.settings, pages_);
  downloadPage_ = new CDownloadDlg(app_, pages_);
  filterPage_->setObjectName(QStringLiteral("filterPage"));
  pageWidgets_ = {channelPage_, filterPage_, downloadPage_};
  for (QWidget* page : pageWidgets_) pages_->addWidget(page);
}

// Joins the window and its pages through function hooks, so the pages don't call each other
// directly. CreatePages has to run first, and the pages must live as long as the hooks can be
// called, because the lambdas hold references to them.
void CMainDlg::ConnectPages() {
  CChannelDlg& channel = *channelPage_;
  CReserveDlg& filter = *filterPage_;
  CDownloadDlg& download = *downloadPage_;
  const auto paneZero = [this](const std::wstring& text) { SetPaneText(0, text); };
  const auto clipboard = [this](const std::wstring& text) { return CopyToClipboard(text); };
  const auto display = [this](int page) { OnViewSettings(page); };

  // The row count is kept in the window as well as handed to the page, and both are set in the
  // same call.
  app_.setChannelRows = [this](int rows) {
    channelRows = rows;
    channelPage_->SetRowCount(rows);
  };
  app_.setDownloadRows = [this](int rows) {
    downloadRows = rows;
    downloadPage_->SetRowCount(rows);
  };

  // The channel page.
  showChannelView = [&channel](int kind, int rows) { channel.ShowView(kind, rows); };
  channelItemChanged = [&channel] { channel.OnSelectionChanged(); };
  relayoutChannelPage = [&channel] { channel.LayoutControls(); };
  rebuildYellowPageStrip = [&channel] { channel.RebuildSubTabs(); };
  subTabChanged = [&channel](int strip) { channel.OnSubTabChanged(strip); };
  // The combo box and the strip both list the yellow pages, so they are refilled together.
  onYellowPagesChanged = [&channel] {
    channel.FillYellowPageCombo();
    channel.RebuildSubTabs();
  };
  onColumnFormatChanged = [&channel] { channel.ResetColumns(); };
  onViewToggled = [&channel](int) { channel.ApplyViewSettings(); };
  deselectChannelRows = [&channel] { channel.DeselectAll(); };
  focusSearchBox = [&channel] { channel.FocusSearchBox(); };
  runChannelSearch = [&channel](const std::wstring& text) { channel.SearchFor(text); };
  channelPageCommand = [&channel](int id) { return channel.commands.Dispatch(id); };
  channel.runOptions = [this] { OnOptions(); };
  channel.copyToClipboard = clipboard;
  channel.setStatusText = paneZero;
  // The filter page receives pointers to the caller's strings, which are valid during the call; it
  // must not keep them.
  channel.addFilterFromChannelName = [&filter](const std::wstring& name, const std::wstring& pattern) {
    filter.AddFilterFromChannelName(&name, &pattern);
  };
  channel.addChannelNameToFilter = [&filter](int index, const std::wstring& pattern) {
    filter.AddChannelNameToFilter(index, &pattern);
  };

  // Both list pages.
  selectOnlyRow = [&channel, &download](bool downloadPage, int row) {
    if (downloadPage) {
      download.List()->SelectOnly(row);
    } else {
      channel.SelectOnly(row);
    }
  };
  infoBarSelection = [&channel, &download](bool downloadPage) {
    return (downloadPage ? download.InfoBar() : channel.InfoBar())->storedSelection;
  };

  // The download page.
  downloadItemChanged = [&download] { download.OnItemChanged(); };
  relayoutDownloadPage = [&download] { download.LayoutControls(); };
  // The row is dropped here because OnMButtonDown has already selected it before it asks for the
  // action.
  downloadMiddleAction = [&download](int action, int) { download.RunMiddleAction(action); };
  download.middleButton = [this](int row) { OnMButtonDown(true, row); };
  download.setStatusText = paneZero;
  download.copyToClipboard = clipboard;
  download.viewSettings = display;
  download.forwardCommand = [this](int id) { commands.Dispatch(id); };
  download.newFilterFromNames = [&filter](const std::vector<std::wstring>& names) {
    filter.AddFilterFromChannelNames(names);
  };
  download.addNamesToFilter = [&filter](int index, const std::vector<std::wstring>& names) {
    filter.AddChannelNamesToFilter(index, names);
  };

  // The filter page shares the run state with the monitor and the refresh thread.
  filterItemChanged = [&filter] { filter.OnItemchangedFilterList(); };
  filter.reapplyChannelSettings = [this] { ReapplyChannelSettings(); };
  filter.setStatusText = paneZero;
  filter.viewSettings = display;
  filter.setTitle = [this](const std::wstring& title) { setWindowTitle(qvl::ui::ToQString(title)); };
  filter.setCommandState = [this](int id, std::optional<bool> enabled, std::optional<bool> checked) {
    SetCommandState(id, enabled, checked);
  };
  // These are pointers to the application's own flags, not copies, so the filter page sees changes
  // by the monitor at once and its own writes reach the other threads.
  filter.modalDialogOpen = &app_.dialogOpen;
  filter.observeState = &app_.observeState;
  filter.autoRefreshRunning = &app_.refreshThreadRunning;
  filter.autoRefreshStopRequested = &app_.refreshStopRequest;

  // The bars and strips have to be set before SetLists, which applies the display settings
  // straight away: a bar or strip added later would miss its font until the settings are next
  // applied.
  infoBars = {channel.InfoBar(), download.InfoBar()};
  SetSubTabStrips(channel.YellowPageStrip(), channel.FilterStrip());
  SetLists(channel.List(), download.List(), filter.List());
}

void CMainDlg::InitPages() {
  channelPage_->OnInitDialog();
  filterPage_->OnInitDialog();
  downloadPage_->OnInitDialog();
  // Set after all three pages are initialised. StorePageState and OnOptions test it before they
  // take column layouts from the pages, so the loaded settings aren't overwritten by empty ones.
  pagesReady_ = true;
}

void CMainDlg::StorePageState() {
  // Pages never set up from the settings hold nothing of the user's: the loaded values stand.
  if (!pagesReady_) return;
  channelPage_->StoreWindowState();
  downloadPage_->StoreColumnState();
  filterPage_->StoreColumnLayout();
}

// Stops the lists from painting during a larger change and starts them again after it. Calls don't
// nest: one with false ends the freeze, however many with true came before.
void CMainDlg::FreezeLists(bool frozen) {
  for (QWidget* list : {static_cast<QWidget*>(channelList_.data()), static_cast<QWidget*>(downloadList_.data()),
                        static_cast<QWidget*>(filterList_.data())}) {
    if (!list) continue;
    list->setUpdatesEnabled(!frozen);
    // repaint draws before it returns, where update would wait for the event loop, so the lists
    // show their new content even if the caller goes on working.
    if (!frozen) list->repaint();
  }
}
