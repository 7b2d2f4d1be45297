/*
 * Runs the page that shows channels under the main tabs: the list, the two sub tab strips, the
 * search row, the relay buttons and the info bar. The constructor creates the controls and
 * commands, OnInitDialog fills them from the settings, and ShowView switches them to another kind
 * of tab. Handlers change the settings or the views held by app_, then set the row count and
 * refresh the status and info texts from the selection. A list row is only a position in the
 * current view and is turned into a channel through app_ when needed. Search options and sort
 * values are shared with the refresh thread, so they are changed under LockValues.
 */
#include "recorder/window/ChannelDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <memory>

#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"
#include "recorder/channels/ChannelTemplateValues.h"
#include "recorder/channels/LineTemplate.h"
#include "recorder/channels/MainTabTable.h"
#include "recorder/filters/FilterTabs.h"
#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/lists/InfoEdit.h"
#include "recorder/lists/ListColors.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/ReorderTabCtrl.h"
#include "recorder/window/StripRows.h"
#include "recorder/window/WindowMessages.h"

using qvl::settings::RecorderSettings;
using qvl::ui::FromQString;
using qvl::ui::MenuItemSpec;
using qvl::ui::ToQString;

namespace {

// The search option commands in the order of SearchOptionFields().
constexpr std::array<int, 19> kSearchOptionIds = {32832, 32833, 32834, 32835, 32836, 32837, 32838,
                                                  32840, 32841, 32842, 32843, 32844, 32845, 32846,
                                                  32847, 33009, 33010, 32848, 32849};

// The position in kRelayButtons is also the position in relayButtons_, while the id picks the
// action in CreateControls and the button in Button().
struct RelayButtonSpec {
  int id;
  const wchar_t* text;
  int x, width;  // dialog units; every button at y 2, 14 high
};
constexpr std::array<RelayButtonSpec, 8> kRelayButtons = {{{CChannelDlg::kIdRelayFetch, L"取得", 1, 23},
                                                           {CChannelDlg::kIdRelayForget, L"削除", 25, 23},
                                                           {CChannelDlg::kIdRelaySettings, L"設定", 53, 33},
                                                           {CChannelDlg::kIdRelayConnect, L"接続", 91, 23},
                                                           {CChannelDlg::kIdRelayBump, L"再接続", 115, 33},
                                                           {CChannelDlg::kIdRelayStop, L"切断", 149, 23},
                                                           {CChannelDlg::kIdRelayKeep, L"キープ", 173, 33},
                                                           {CChannelDlg::kIdRelayStopAll, L"すべて切断...", 207, 52}}};

// A status or information bar text for one channel: line breaks as CR LF, cut at 2047.
std::wstring ExpandBarText(const std::wstring& templ, const CChannelList::CItem& channel) {
  const LineTemplateValues values = ChannelTemplateValues(channel);
  std::wstring out;
  // If the expansion fails, whatever it had produced so far is dropped and the bar stays empty.
  if (!ExpandLineTemplate(false, true, templ, out, 2048, &values)) out.clear();
  return out;
}

}  // namespace

// Controls come before commands, and the settings are not applied yet: OnInitDialog has to be
// called for that.
CChannelDlg::CChannelDlg(CMainApp& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("channelPage"));
  CreateControls();
  RegisterCommands();
}

CChannelDlg::~CChannelDlg() = default;

void CChannelDlg::CreateControls() {
  list_ = new CChannelListCtrl(app_.channelList, app_.settings.columnFormat, this);
  list_->setObjectName(QStringLiteral("channelList"));
  // The list gets its row mapping and cell texts through these two callbacks, so both follow the
  // view that is current in app_ at the time of the call.
  list_->viewRowToChannel = [this](int row) { return app_.ViewRowToChannel(row); };
  list_->itemText = [this](int row, int column) { return CellText(row, column); };
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this] { OnListRightClick(); });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnListDoubleClick(); });
  // The connection belongs to the selection model the list has now. Qt gives a view a new one when
  // its model is replaced, so a later setModel would need this connected again.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  list_->header()->setSectionsClickable(true);
  connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnHeaderClick(column); });

  // Going through pointers to the two members gives both strips the same setup. The event filter
  // installed here is what lets eventFilter move the focus on hovering.
  for (CReorderTabCtrl** strip : {&ypStrip_, &filterStrip_}) {
    *strip = new CReorderTabCtrl(this);
    (*strip)->setExpanding(false);
    (*strip)->setDrawBase(false);
    (*strip)->setUsesScrollButtons(true);
    (*strip)->setFocusPolicy(Qt::TabFocus);  // never by a click
    (*strip)->setMouseTracking(true);
    (*strip)->installEventFilter(this);
  }
  ypStrip_->setObjectName(QStringLiteral("yellowPageStrip"));
  filterStrip_->setObjectName(QStringLiteral("filterStrip"));
  // The true marks a change reported by the strip itself, after which the strip takes the focus.
  // RebuildSubTabs calls the same handler without it.
  connect(ypStrip_, &QTabBar::currentChanged, this, [this] { OnSubTabChanged(kYellowPageStrip, true); });
  connect(filterStrip_, &QTabBar::currentChanged, this, [this] { OnSubTabChanged(kFilterStrip, true); });
  ypStrip_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ypStrip_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { OnYellowPageStripRightClick(ypStrip_->VisualAt(at)); });

  searchOptions_ = new QPushButton(QStringLiteral("…"), this);
  connect(searchOptions_, &QPushButton::clicked, this, [this] { OnSearchOptionsButton(); });
  ypCombo_ = new QComboBox(this);
  ypCombo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // the YP names change with the options
  // Qt emits activated for a choice by the user only, so refilling the box in code starts no
  // search.
  connect(ypCombo_, &QComboBox::activated, this, [this] { OnSearch(); });
  searchBox_ = new QComboBox(this);
  searchBox_->setEditable(true);
  searchBox_->setInsertPolicy(QComboBox::NoInsert);
  // We keep the history ourselves; Qt's own duplicate check would also emit a choice on Enter.
  searchBox_->setDuplicatesEnabled(true);
  searchBox_->setCompleter(nullptr);  // what is typed stays as typed
  // Enter searches. The keyboard's keys go to the box, which holds the focus for its edit and
  // hands them on to it directly, past any filter of the edit's own: the box's filter takes them.
  searchBox_->installEventFilter(this);
  connect(searchBox_, &QComboBox::activated, this, [this](int index) { OnSearchHistoryChosen(index); });
  // Every rebuild of the views searches again with what the box holds now.
  connect(searchBox_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    // The YP box has index -1 while it is empty; that is passed on as 0, the entry for all YPs.
    app_.SetChannelSearch(FromQString(text), std::max(0, ypCombo_->currentIndex()));
  });
  searchButton_ = new QPushButton(QStringLiteral("検索"), this);
  connect(searchButton_, &QPushButton::clicked, this, [this] { OnSearch(); });

  for (std::size_t i = 0; i < kRelayButtons.size(); ++i) {
    relayButtons_[i] = new QPushButton(ToQString(kRelayButtons[i].text), this);
    // Copied into the lambda by value, because the loop is long over when a button is clicked.
    const int id = kRelayButtons[i].id;
    connect(relayButtons_[i], &QPushButton::clicked, this, [this, id] {
      switch (id) {
        case kIdRelayFetch: OnRelayFetch(); break;
        case kIdRelayForget: OnRelayForget(); break;
        case kIdRelaySettings: OnRelaySettings(); break;
        case kIdRelayConnect: OnRelayConnect(); break;
        case kIdRelayBump: SendRelayCommand(CMainApp::kAdminBump, qvl::node::AdminCommand::Bump); break;
        case kIdRelayStop: SendRelayCommand(CMainApp::kAdminStop, qvl::node::AdminCommand::Stop); break;
        case kIdRelayKeep: SendRelayCommand(CMainApp::kAdminKeep, qvl::node::AdminCommand::Keep); break;
        case kIdRelayStopAll: OnRelayStopAllButton(); break;
        default: break;
      }
    });
  }

  infoBar_ = new CInfoEdit(this);
  infoBar_->setObjectName(QStringLiteral("channelInfoBar"));
  infoBar_->document()->setDocumentMargin(4);
  infoBar_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// Gives null for an id that belongs to none of these buttons, so a caller has to check the result.
QPushButton* CChannelDlg::Button(int id) const {
  switch (id) {
    case kIdSearchOptions: return searchOptions_;
    case kIdSearchButton: return searchButton_;
    default: break;
  }
  for (std::size_t i = 0; i < kRelayButtons.size(); ++i) {
    if (kRelayButtons[i].id == id) return relayButtons_[i];
  }
  return nullptr;
}

// The order matters: the columns are set up by ResetColumns before the stored order and widths are
// applied to them, and kind_ is set before the controls are shown and laid out by it.
void CChannelDlg::OnInitDialog() {
  auto& s = app_.settings;
  SetHeaderShown(s.menuShowHeader);
  list_->header()->setSectionsMovable(true);
  list_->SetItemCountKeepScroll(0);
  list_->ResetColumns();
  list_->focusOnHover = true;
  RebuildSubTabs();
  {
    // Qt selects the first item added to an empty box, which would also put it into the edit
    // field. With signals blocked that passing text does not reach SetChannelSearch, and the two
    // calls after the loop leave the box without choice or text.
    const QSignalBlocker block(searchBox_);
    for (const auto& line : s.searchHistory) searchBox_->addItem(ToQString(line));
    searchBox_->setCurrentIndex(-1);
    searchBox_->setEditText(QString());
  }
  FillYellowPageCombo();
  if (!s.listChannelOrder.empty()) list_->SetColumnOrderArray(s.listChannelOrder);
  list_->SetColumnWidths(s.listChannelWidth);

  // The stored tab is a position; what the page shows is decided by the kind found there.
  kind_ = s.mainTabs.GetTabKind(s.tabMainLast);
  ShowControlsOfKind();
  LayoutControls();
}

void CChannelDlg::ApplyViewSettings() {
  SetHeaderShown(app_.settings.menuShowHeader);
  ShowControlsOfKind();
  LayoutControls();
}

// The counterpart of OnInitDialog: it copies the column order, the widths and the search history
// from the controls back into the settings. It only updates the values in memory.
void CChannelDlg::StoreWindowState() {
  auto& s = app_.settings;
  s.listChannelOrder = list_->GetColumnOrderArray();
  s.listChannelWidth = list_->GetColumnWidths();
  s.searchHistory = SearchHistory();
}

// At most one group of controls is visible for a kind, and each strip also depends on its own menu
// setting. This changes visibility only, so LayoutControls has to follow to hand the space over.
void CChannelDlg::ShowControlsOfKind() {
  const auto& s = app_.settings;
  ShowRelayButtons(kind_ == MainTabTable::kPlay);
  ShowSearchRow(kind_ == MainTabTable::kSearch);
  ypStrip_->setVisible(kind_ == MainTabTable::kChannel && s.menuSubtabChannel);
  filterStrip_->setVisible(kind_ == MainTabTable::kFavorite && s.menuSubtabFavorite);
}

void CChannelDlg::ShowView(int kind, int rowCount) {
  // The calls below read kind_, so it is set first.
  kind_ = kind;
  ShowControlsOfKind();
  SetRowCount(rowCount);
  DeselectAll();
  // Called directly because clearing an already empty selection emits no signal, and the texts of
  // the former view would stay.
  OnSelectionChanged();
  LayoutControls();
}

int CChannelDlg::InfoBarHeight() const {
  const auto& s = app_.settings;
  if (!s.infoChannel || s.infoLine <= 0) return 0;
  const QFontMetrics metrics(infoBar_->font());
  // The 8 pixels make room for the document margin of 4 above and below the text. Three lines at a
  // spacing of 15 give 3 * 15 + 8 = 53. A height of 0 makes LayoutControls hide the bar.
  return s.infoLine * metrics.lineSpacing() + 8;
}

// Takes top as the upper edge of the strip and moves it to the first free position below: a strip
// 24 high at 0 leaves top at 24.
void CChannelDlg::LayoutStrip(QTabBar* strip, int& top) {
  strip->resize(width(), strip->height());  // a multi-line strip's rows depend on its width
  const int height = strip->sizeHint().height();
  strip->setGeometry(0, top, width(), height);
  strip->update();
  top += height;
}

void CChannelDlg::LayoutControls() {
  // CreateControls makes the list first and the info bar last, so nothing is placed until both
  // pointers are set.
  if (!list_ || !infoBar_) return;
  const auto& s = app_.settings;
  const int right = width();
  const int bottom = height();
  // Limited to the height of the page, so that the bar cannot start above its upper edge in a very
  // low window.
  const int info = std::min(InfoBarHeight(), bottom);
  const qvl::ui::DialogUnits units(font());
  int top = 0;
  switch (kind_) {
    case MainTabTable::kChannel:
      if (s.menuSubtabChannel) LayoutStrip(ypStrip_, top);
      break;
    case MainTabTable::kFavorite:
      if (s.menuSubtabFavorite) LayoutStrip(filterStrip_, top);
      break;
    case MainTabTable::kPlay: {
      StripRows rows(right, units.Y(18), units.X(1));
      for (std::size_t i = 0; i < kRelayButtons.size(); ++i)
        rows.Add(relayButtons_[i], units.Rect(kRelayButtons[i].x, 2, kRelayButtons[i].width, 14));
      top = rows.Apply();
      break;
    }
    case MainTabTable::kSearch: {
      const int mx = units.X(2), my = units.Y(2);
      const int rowX = units.X(18), rowY = units.Y(18);
      top = rowY;
      searchOptions_->setGeometry(mx, my, rowX - 2 * mx, rowY - 2 * my);
      // The YP choice is 54 units wide as in the template, or as wide as its longest name needs
      // with the fonts here; the text box keeps at least as much.
      const int choice = std::clamp(ypCombo_->sizeHint().width(), 3 * rowX, std::max(3 * rowX, (right - 3 * rowX) / 2));
      // std::clamp needs a lower bound that does not exceed the upper one. The inner max ensures
      // this even in a narrow window, where (right - 3 * rowX) / 2 may fall below 3 * rowX.
      ypCombo_->setGeometry(rowX, my, choice, rowY - 2 * my);
      const int box = rowX + choice + mx;
      // With right 600, rowX 27, mx 3 and a choice of 120, the box starts at 27 + 120 + 3 = 150
      // and is 600 - 54 - 3 - 150 = 393 wide. It ends at 543, one margin before the button at 546.
      // The max keeps the width from going negative.
      searchBox_->setGeometry(box, my, std::max(0, right - 2 * rowX - mx - box), rowY - 2 * my);
      searchButton_->setGeometry(right - 2 * rowX, my, 2 * rowX - 2 * mx, rowY - 2 * my);
      break;
    }
    default:
      break;
  }
  // The bar sits at the bottom and the list takes what is left: at a height of 400 with top 27 and
  // info 53 it gets 320.
  list_->setGeometry(0, top, right, std::max(0, bottom - info - top));
  infoBar_->setGeometry(0, bottom - info, right, info);
  infoBar_->setVisible(info > 0);
  ApplyInfoBarColors();
}

void CChannelDlg::ApplyInfoBarColors() {
  const auto& s = app_.settings;
  QPalette palette = infoBar_->palette();
  // Each colour falls back on its own to the list's default, so the bar can have its own
  // background and still use the list's text colour.
  const auto back = qvl::lists::ToQColor(s.infoEnableBg ? s.infoBg : s.listDefaultBg);
  const auto text = qvl::lists::ToQColor(s.infoEnableText ? s.infoText : s.listDefaultText);
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::Text, text);
  infoBar_->setPalette(palette);
}

void CChannelDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

void CChannelDlg::RebuildSubTabs() {
  auto& s = app_.settings;
  auto refill = [](QTabBar* strip, const ChannelTabList& model) {
    // Removing and adding tabs changes the current index several times. With signals blocked
    // OnSubTabChanged does not run for those steps; it is called once by hand after the refill.
    const QSignalBlocker block(strip);
    strip->setUpdatesEnabled(false);
    while (strip->count() > 0) strip->removeTab(0);
    // This extra tab takes index 0, so tab n of the model is found at n + 1 in the strip.
    strip->addTab(QStringLiteral("すべて"));
    std::wstring name;
    for (int tab = 0; tab < model.GetCount(); ++tab) {
      model.GetTabName(tab, &name);
      strip->addTab(qvl::ui::MenuText(name));
    }
    strip->setCurrentIndex(0);
  };
  // The model has to be rebuilt before the strip copies its names. Painting, turned off in refill,
  // comes back only after the list has been matched to the new tabs.
  app_.views.RebuildYellowPageTabs(s.yellowPages);
  refill(ypStrip_, app_.views.ypTabs);
  OnSubTabChanged(kYellowPageStrip);
  ypStrip_->setUpdatesEnabled(true);

  RebuildFilterTabs(app_.views.filterTabs, s.filters, &app_.channelList);
  refill(filterStrip_, app_.views.filterTabs);
  OnSubTabChanged(kFilterStrip);
  filterStrip_->setUpdatesEnabled(true);
}

// Stores the chosen tab in app_ before asking it for the number of rows, then drops the selection,
// since the old row numbers now stand for other channels.
void CChannelDlg::OnSubTabChanged(int strip, bool notification) {
  QTabBar* bar = strip == kYellowPageStrip ? ypStrip_ : filterStrip_;
  // A strip without tabs reports -1, which counts as the first tab.
  const int selected = std::max(0, bar->currentIndex());
  (strip == kYellowPageStrip ? app_.channelSubTab : app_.favoriteSubTab) = selected;
  SetRowCount(app_.GetCurrentTabItemCount());
  list_->viewport()->repaint();
  SetStatus(L"");
  DeselectAll();
  OnSelectionChanged();
  // A rebuild must not pull the focus away from where the user is working, so only a change
  // signalled by the strip does this.
  if (notification) bar->setFocus(Qt::OtherFocusReason);
}

void CChannelDlg::FillYellowPageCombo() {
  const auto& yps = app_.settings.yellowPages;
  const QSignalBlocker block(ypCombo_);
  ypCombo_->clear();
  ypCombo_->addItem(QStringLiteral("（すべてのYP）"));
  // Held over the loop so that the count, the enabled flags and the names belong to the same state
  // of the list.
  std::lock_guard guard(yps.Mutex());
  std::wstring name;
  for (int i = 0; i < yps.GetCount(); ++i) {
    // Skipped YPs get no entry, so the box index counts enabled ones only: with A on, B off and C
    // on, C is choice 2.
    if (!yps.GetEnabled(i)) continue;
    yps.GetName(i, name);
    ypCombo_->addItem(ToQString(name));
  }
  ypCombo_->setCurrentIndex(0);
  // The blocked box reported nothing, so app_ is told here that the choice is back at all YPs. The
  // new names may need another width, hence the layout after it.
  app_.SetChannelSearch(FromQString(searchBox_->currentText()), 0);
  LayoutControls();
}

void CChannelDlg::ShowRelayButtons(bool show) {
  for (QPushButton* button : relayButtons_) button->setVisible(show);
}

void CChannelDlg::ShowSearchRow(bool show) {
  for (QWidget* control : std::initializer_list<QWidget*>{searchOptions_, searchButton_, ypCombo_, searchBox_})
    control->setVisible(show);
  // Hovering the list must not take the focus from the search box while it is shown.
  list_->companion = show ? searchBox_ : nullptr;
}

void CChannelDlg::SetRowCount(int rows) {
  list_->SetItemCountKeepScroll(std::max(0, rows));
  list_->viewport()->update();
}

void CChannelDlg::DeselectAll() { list_->clearSelection(); }

void CChannelDlg::SelectOnly(int row) { list_->SelectOnly(row); }

void CChannelDlg::ResetColumns() { list_->ResetColumns(); }

void CChannelDlg::SetHeaderShown(bool shown) { list_->SetHeaderShown(shown); }

void CChannelDlg::FocusSearchBox() { searchBox_->setFocus(Qt::OtherFocusReason); }

void CChannelDlg::SearchFor(const std::wstring& text) {
  searchBox_->setEditText(ToQString(text));
  OnSearch();
}

// When setStatusText is set it receives the text instead of the main window. Otherwise the text is
// stored in app_ first and the message posted after it, so the text is in place when the message
// is handled.
void CChannelDlg::SetStatus(const std::wstring& text) {
  if (setStatusText) {
    setStatusText(text);
    return;
  }
  app_.SetStatusText(0, text.c_str());
  app_.mainWindow.PostApp(kMsgStatusText, 0);
}

void CChannelDlg::PostCountsChanged() {
  // Nothing more is posted once the application is closing.
  if (!app_.closing) app_.mainWindow.PostApp(kMsgCountsChanged);
}

std::wstring CChannelDlg::InfoText() const { return FromQString(infoBar_->toPlainText()); }

// ---- Search ----

void CChannelDlg::OnSearch() {
  // An empty text is searched for as well; AddSearchHistory merely does not keep it. The row count
  // is read after the search because the result may be longer or shorter.
  const std::wstring text = FromQString(searchBox_->currentText());
  AddSearchHistory(text);
  RunSearch(text);
  // The list shows the view of the current tab, which is the search view on the search tab.
  SetRowCount(app_.GetCurrentTabItemCount());
  PostCountsChanged();
  OnSelectionChanged();
}

void CChannelDlg::OnSearchHistoryChosen(int index) {
  if (index < 0 || index >= searchBox_->count()) return;
  // The entry's own text is used, and it is not added to the history again, so picking an old
  // search leaves the order of the entries alone.
  const std::wstring text = FromQString(searchBox_->itemText(index));
  RunSearch(text);
  SetRowCount(app_.GetCurrentTabItemCount());
  PostCountsChanged();
  OnSelectionChanged();
}

void CChannelDlg::AddSearchHistory(const std::wstring& text) {
  if (text.empty()) return;
  const QString entry = ToQString(text);
  // Removing and inserting entries can change the edit text on the way. Blocked signals keep those
  // passing texts from app_, and the last line puts the wanted text back.
  const QSignalBlocker block(searchBox_);
  // The same text in another case counts as the same entry, as the Windows box finds it.
  const int existing = searchBox_->findText(entry, Qt::MatchFixedString);
  // Removing the old entry makes room by itself: entering "A" with "b", "a" stored leaves "A",
  // "b". For a new text the entries at the end go until one more fits into kSearchHistoryMax.
  if (existing >= 0) {
    searchBox_->removeItem(existing);
  } else {
    while (searchBox_->count() >= kSearchHistoryMax) searchBox_->removeItem(searchBox_->count() - 1);
  }
  searchBox_->insertItem(0, entry);
  searchBox_->setCurrentIndex(0);
  searchBox_->setEditText(entry);
}

void CChannelDlg::RunSearch(const std::wstring& text) {
  const int selector = std::max(0, ypCombo_->currentIndex());
  // Hands text and choice to app_ for the searches of later rebuilds; the next call fills the
  // search view now.
  app_.SetChannelSearch(text, selector);
  app_.views.SearchChannelTab(text, selector, app_.settings.yellowPages, app_.settings.search);
}

std::vector<std::wstring> CChannelDlg::SearchHistory() const {
  std::vector<std::wstring> lines;
  for (int i = 0; i < searchBox_->count(); ++i) lines.push_back(FromQString(searchBox_->itemText(i)));
  return lines;
}

std::vector<MenuItemSpec> CChannelDlg::SearchOptionsMenuTable() const {
  std::vector<MenuItemSpec> table;
  const auto fields = SearchOptionFields();
  // The same index picks the field and its command id, so SearchOptionFields() must keep the order
  // of kSearchOptionIds and must not grow beyond it. The separators split the 19 options into 7, 8
  // and 4.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The groups of the settings: fields, further fields, which channels and how to compare.
    if (i == 7 || i == 15) table.push_back(MenuItemSpec::Separator());
    MenuItemSpec item{kSearchOptionIds[i], fields[i].caption};
    item.checkable = true;
    item.checked = app_.settings.search.*fields[i].member;
    table.push_back(std::move(item));
  }
  table.push_back(MenuItemSpec::Separator());
  table.push_back({kCmdClearSearchHistory, L"検索履歴のクリア(&Z)"});
  return table;
}

void CChannelDlg::OnSearchOptionsButton() { ShowPopup(SearchOptionsMenuTable()); }

void CChannelDlg::SetSearchOption(int command) {
  // Finds the option by the position of its command id and flips the flag through the member
  // pointer. An id that is not in the table changes nothing and starts no search.
  const auto fields = SearchOptionFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (kSearchOptionIds[i] != command) continue;
    {
      // The refresh thread searches with these options while we change them.
      const auto lock = app_.settings.LockValues();
      bool& flag = app_.settings.search.*fields[i].member;
      flag = !flag;
    }
    // The lock ended with the block above, so the search does not run while holding it. As with
    // the button, the text in the box also goes into the history.
    OnSearch();
    return;
  }
}

void CChannelDlg::ShowPopup(const std::vector<MenuItemSpec>& table) {
  // The menu lives until this method returns. exec waits for it to close, but a showMenu handler
  // must not keep the reference after its call.
  std::unique_ptr<QMenu> menu(qvl::ui::BuildMenu(table, &commands, nullptr));
  if (showMenu) {
    showMenu(*menu);
  } else {
    menu->exec(QCursor::pos());
  }
}

// ---- The list ----

std::wstring CChannelDlg::CellText(int row, int column) const {
  // Works on copies of the channel and the column. A row without a channel or an unknown column
  // gives an empty text.
  CChannelList::CItem channel;
  const int index = app_.ViewRowToChannel(row);
  if (index < 0 || !app_.channelList.GetItem(index, &channel)) return {};
  ColumnFormat format;
  if (!app_.settings.columnFormat.GetColumn(column, format)) return {};
  const LineTemplateValues values = ChannelTemplateValues(channel);
  std::wstring longest;
  LineFormat line;
  // Starting from -1 finds the first enabled line, and a negative result ends the walk.
  for (int at = format.GetNextEnabledLine(-1, line); at >= 0; at = format.GetNextEnabledLine(at, line)) {
    std::wstring text;
    for (const LinePart* part : {&line.left, &line.center, &line.right}) {
      std::wstring expanded;
      if (ExpandLineTemplate(false, false, part->format, expanded, 260, &values)) text += expanded;
    }
    // One line's parts are joined without a gap and only the longest line is kept: "abc" and
    // "abcde" give "abcde". Of two equally long lines the first stays.
    if (text.size() > longest.size()) longest = std::move(text);
  }
  // The first column ends in a blank even when its lines are empty, so its text is never empty for
  // a known row.
  if (column == 0) longest += L' ';
  return longest;
}

void CChannelDlg::OnSelectionChanged() {
  // Without a living main window there is nowhere to show the status, so both bars are left as
  // they are.
  if (!app_.mainWindow.IsAlive()) return;
  const std::vector<int> rows = list_->GetSelectedRows();
  std::wstring status, info;
  // Several rows give just their number and an empty info bar, one row gives both texts from the
  // templates, and no row clears both. A row that no longer leads to a channel counts as none.
  if (rows.size() > 1) {
    status = std::to_wstring(rows.size()) + L" チャンネルを選択";
  } else if (rows.size() == 1) {
    CChannelList::CItem channel;
    const int index = app_.ViewRowToChannel(rows.front());
    if (index >= 0 && app_.channelList.GetItem(index, &channel)) {
      status = ExpandBarText(app_.settings.Text(&RecorderSettings::statusFormat), channel);
      info = ExpandBarText(app_.settings.Text(&RecorderSettings::infoFormat), channel);
    }
  }
  SetStatus(status);
  infoBar_->setPlainText(ToQString(info));
}

void CChannelDlg::OnHeaderClick(int column) {
  auto& s = app_.settings;
  ColumnFormat format;
  const bool known = s.columnFormat.GetColumn(column, format);
  // The refresh thread sorts by these while we set them.
  auto lock = s.LockValues();
  // A click on the header switches from the entries of the sort menu to sorting by column, even if
  // the column itself is unknown.
  s.sortEnable = false;
  s.sortToggle = true;
  if (!known) return;
  // Clicking the same column again reverses the direction; another column starts with greater off.
  if (column == s.listSortLastTarget) {
    s.listSortLastGreater = !s.listSortLastGreater;
  } else {
    s.listSortLastTarget = column;
    s.listSortLastGreater = false;
  }
  // The three recent columns, newest at position 2.
  auto& target = s.listSortTarget;
  auto& greater = s.listSortGreater;
  // With 3, 5, 8 stored, a click on 5 gives 3, 8, 5 and a click on 9 gives 5, 8, 9. A click on 8
  // moves nothing, and only its direction is updated below. The greater flags move along with
  // their columns.
  if (target[1] == column) {
    target[1] = target[2];
    greater[1] = greater[2];
  } else if (target[2] != column) {
    target[0] = target[1];
    greater[0] = greater[1];
    target[1] = target[2];
    greater[1] = greater[2];
  }
  target[2] = column;
  greater[2] = s.listSortLastGreater;
  // Copied while the lock is held, because the sorting below runs after it is released and must
  // not read the shared value then.
  const bool lastGreater = s.listSortLastGreater != 0;
  lock.unlock();

  SortKeys keys;
  {
    std::lock_guard lock(format.sortKeys.Mutex());
    keys = format.sortKeys;
  }
  // The keys are sorted one after another, so key 2, applied last, decides the final order. A
  // negative target is an unused key.
  for (int k = 0; k < 3; ++k) {
    if (keys.target[k] < 0) continue;
    bool descending = keys.greater[k] != 0;
    // Only keys marked toggle follow the header's direction: a descending key becomes ascending on
    // the second click, while one without toggle stays descending.
    if (keys.toggle[k] && lastGreater) descending = !descending;
    app_.SortChannels(keys.target[k], descending);
  }
  // Rebuilt after the sort so that the views follow the new channel order. The selection is kept
  // by row, and those rows may now show other channels, so it is cleared.
  app_.RebuildChannelViews();
  DeselectAll();
}

// Enter and Escape stop here: the page never closes or resets.
void CChannelDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// Enter (or keypad Enter) in the search box runs the search. Hovering over the visible strip's
// tabs gives it the focus, so the wheel and the arrows act on it.
bool CChannelDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == searchBox_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnSearch();
      // Returning true keeps the key from the box, which would otherwise handle Enter a second
      // time in its own way.
      return true;
    }
  }
  if ((watched == ypStrip_ || watched == filterStrip_) &&
      (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) {
    QTabBar* strip = ypStrip_->isVisible() ? ypStrip_ : filterStrip_->isVisible() ? filterStrip_ : nullptr;
    QWidget* focus = QApplication::focusWidget();
    // With no focus widget, as when another application is active, the focus is left alone. A
    // strip that already has it is not asked again.
    if (strip == watched && focus && focus != strip) strip->setFocus(Qt::MouseFocusReason);
  }
  return QWidget::eventFilter(watched, event);
}

void CChannelDlg::RegisterCommands() {
  // Each id is copied into its own handler, so one method serves all the search options.
  for (int id : kSearchOptionIds) commands.On(id, [this, id] { SetSearchOption(id); });
  commands.On(kCmdClearSearchHistory, [this] {
    searchBox_->clear();
    // Passes on what the box holds after clearing, so that later rebuilds do not use the former
    // text. The list itself is not searched again here.
    app_.SetChannelSearch(FromQString(searchBox_->currentText()), std::max(0, ypCombo_->currentIndex()));
  });
  RegisterChannelCommands();
}
