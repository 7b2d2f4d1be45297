/*
 * Runs the player's option dialog: a tree on the left picks which page shows in the scrolling area
 * on the right. PageSet owns the page objects; some of them point into the working copy config_,
 * others hold copies that SaveOwnCopies brings back. Choosing a tree item leads through
 * OnTreeSelChanged to ShowPage, which makes a page's window on first use. Ending the dialog goes
 * through DestroyPages, which closes the windows first and then gathers tabs and copies into
 * config_. Config() is therefore complete only after done().
 */
#include "player/options/OptionDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

#include "platform/ui/DialogFit.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/PageScroller.h"
#include "platform/ui/PlainText.h"
#include "platform/media/DecoderCatalogue.h"
#include "player/options/DetailBBSBarDlg.h"
#include "player/options/DetailDecoderDlg.h"
#include "player/options/DetailEndDlg.h"
#include "player/options/DisplayAspectDlg.h"
#include "player/options/DisplayDatetimeDlg.h"
#include "player/options/DisplayWindowDlg.h"
#include "common/options/DetailBrowserDlg.h"
#include "player/options/DetailNetworkDlg.h"
#include "player/options/DetailSnapshotDlg.h"
#include "player/options/DetailStartDlg.h"
#include "player/options/DetailTypeDlg.h"
#include "player/options/DisplayInformationDlg.h"
#include "player/options/DetailBBSBrowserDlg.h"
#include "player/options/DetailBBSCommonDlg.h"
#include "player/options/OperationMouseDlg.h"
#include "player/options/OperationShortcutDlg.h"
#include "player/options/OperationVariationDlg.h"
#include "player/options/OperationWindowDlg.h"
#include "player/options/TabHolderDlg.h"
#include "common/options/OptionPage.h"
#include "player/options/VideoAdjustDlg.h"
#include "player/options/DisplayBBSDlg.h"
#include "player/options/DisplayChannelDlg.h"
#include "player/options/DisplayHintDlg.h"
#include "player/options/DisplayResDlg.h"
#include "player/options/DisplaySeekDlg.h"
#include "player/options/DisplayStatusDlg.h"
#include "utl/ProgramUtility.h"

namespace {

// One line of the tree as BuildPages and LargestPage read it. The strings are literals and the
// page belongs to the PageSet that returned the row.
struct PageRow {
  const wchar_t* group;
  const wchar_t* name;
  int templateId;
  COptionPage* page;
};

}  // namespace

// Every page object, built with the dialog; their windows come when first shown.
struct COptionDlg::PageSet {
  // The pages in the initializer list keep pointers into c, and bbsBrowser one to skinNames, so
  // both arguments must outlive this set. The pages filled in the body hold copies instead; a
  // field copied here needs its counterpart in SaveOwnCopies, or its edits never reach the config.
  PageSet(sl::PlayerConfig& c, const std::vector<std::wstring>& skinNames)
      : network(State(c, kStateNetworkGeneral), &c.detail.network),
        type(State(c, kStateTypeWmv), &c.detail.type),
        browser(State(c, kStateBrowser), &c.detail.browser),
        snapshot(State(c, kStateSnapshot), &c.detail.snapshot),
        start(State(c, kStateStart), &c.detail.startRecent),
        bbsCommon(State(c, kStateBBSCommonGeneral), &c.detail.board, &c.detail.font),
        bbsBar(State(c, kStateBBSCommonGeneral), &c.detail.board),
        bbsBrowser(State(c, kStateBBSCommonGeneral), &c.detail, &skinNames),
        mouse(State(c, kStateOperationMouse), &c.operation),
        variation(State(c, kStateOperationVariation), &c.operation),
        window(State(c, kStateOperationWindow), &c.operation),
        information(State(c, kStateInformation), &c.display.information) {
    shortcut.shortcuts = c.operation.shortcuts;
    video.config = c.video;
    decoder.dxva2 = c.detail.dxva2;
    decoder.video = c.detail.video;
    decoder.audio = c.detail.audio;
    decoder.catalogue = CDetailDecoderDlg::FromMedia(qvl::media::DecoderCatalogue::System());
    end.config = c.detail.end;
    zoom.zoom = c.display.zoom;
    zoom.size = c.display.size;
    aspect.aspect = c.display.aspect;
    datetime.config = c.display.datetime;
    const sl::DisplayConfig& d = c.display;
    status.config = d.status;
    status.presets = d.customStatus;
    seek.config = d.seek;
    seek.presets = d.customSeek;
    hint.config = d.hint;
    hint.presets = d.customHint;
    channel.config = d.channel;
    channel.presets = d.customChannel;
    bbs.config = d.bbs;
    bbs.presets = d.customBBS;
    res.config = d.res;
    res.presets = d.customRes;
  }
  // Gives a page its slot inside the config itself, so a view state written through the pointer
  // lands in c.optionState. The index is one of the PageState values.
  static OptionPageState* State(sl::PlayerConfig& c, int index) {
    return &c.optionState.pages[static_cast<std::size_t>(index)];
  }
  // The remembered tabs go into the holders before the run and come back after it.
  void LoadTabs(const sl::OptionDialogState& s) {
    network.SetSelectedTab(s.network);
    type.SetSelectedTab(s.type);
    information.SetSelectedTab(s.information);
    bbsCommon.SetSelectedTab(s.common);
    bbsBar.SetSelectedTab(s.bar);
    bbsBrowser.SetSelectedTab(s.browser);
    res.selectedTab = s.res;
  }
  // These pages edit copies of their own; the copies go back into the working copy.
  void SaveOwnCopies(sl::PlayerConfig& c) const {
    c.operation.shortcuts = shortcut.shortcuts;
    c.video = video.config;
    c.detail.dxva2 = decoder.dxva2;
    c.detail.video = decoder.video;
    c.detail.audio = decoder.audio;
    c.detail.end = end.config;
    c.display.zoom = zoom.zoom;
    c.display.size = zoom.size;
    c.display.aspect = aspect.aspect;
    c.display.datetime = datetime.config;
    sl::DisplayConfig& d = c.display;
    d.status = status.config;
    d.customStatus = status.presets;
    d.seek = seek.config;
    d.customSeek = seek.presets;
    d.hint = hint.config;
    d.customHint = hint.presets;
    d.channel = channel.config;
    d.customChannel = channel.presets;
    d.bbs = bbs.config;
    d.customBBS = bbs.presets;
    d.res = res.config;
    d.customRes = res.presets;
  }
  void SaveTabs(sl::OptionDialogState& s) const {
    s.network = network.SelectedTab();
    s.type = type.SelectedTab();
    s.information = information.SelectedTab();
    s.common = bbsCommon.SelectedTab();
    s.bar = bbsBar.SelectedTab();
    s.browser = bbsBrowser.SelectedTab();
    s.res = res.selectedTab;
  }

  // The pages in the order of the tree.
  std::vector<PageRow> Rows() {
    // The position in this list is the number stored as optionState.option: 0 is the video page
    // and 24 the last layout page. Inserting or moving a row makes a remembered number select
    // another page. Rows of one group must stay adjacent, because BuildPages opens a new group
    // whenever the group name changes.
    return {
        {L"映像設定", L"映像調整", 179, &video},
        {L"詳細設定", L"ネットワーク", 206, &network},
        {L"詳細設定", L"タイプ", 202, &type},
        {L"詳細設定", L"デコーダ", 145, &decoder},
        {L"詳細設定", L"ブラウザ", 249, &browser},
        {L"詳細設定", L"スナップショット", 249, &snapshot},
        {L"詳細設定", L"起動時", 249, &start},
        {L"詳細設定", L"終了時", 164, &end},
        {L"BBS設定", L"共通", 245, &bbsCommon},
        {L"BBS設定", L"BBSバー", 245, &bbsBar},
        {L"BBS設定", L"内蔵BBSブラウザ", 245, &bbsBrowser},
        {L"操作設定", L"ショートカット", 136, &shortcut},
        {L"操作設定", L"マウス", 249, &mouse},
        {L"操作設定", L"ホイール変化量", 249, &variation},
        {L"操作設定", L"ウィンドウ", 249, &window},
        {L"表示設定", L"倍率/サイズ", 155, &zoom},
        {L"表示設定", L"アスペクト比", 160, &aspect},
        {L"表示設定", L"日時", 161, &datetime},
        {L"表示設定", L"チャンネル情報", 199, &information},
        {L"レイアウト", L"ステータスバー", 157, &status},
        {L"レイアウト", L"シークバー", 158, &seek},
        {L"レイアウト", L"シークヒント", 162, &hint},
        {L"レイアウト", L"チャンネル情報", 177, &channel},
        {L"レイアウト", L"BBSバー", 172, &bbs},
        {L"レイアウト", L"レスポップアップ", 173, &res},
    };
  }

  CVideoAdjustDlg video;
  CDetailNetworkDlg network;
  CDetailTypeDlg type;
  CDetailDecoderDlg decoder;
  CDetailBrowserDlg browser;
  CDetailSnapshotDlg snapshot;
  CDetailStartDlg start;
  CDetailEndDlg end;
  CDetailBBSCommonDlg bbsCommon;
  CDetailBBSBarDlg bbsBar;
  CDetailBBSBrowserDlg bbsBrowser;

  COperationShortcutDlg shortcut;
  COperationMouseDlg mouse;
  COperationVariationDlg variation;
  COperationWindowDlg window;
  CDisplayWindowDlg zoom;
  CDisplayAspectDlg aspect;
  CDisplayDatetimeDlg datetime;
  CDisplayInformationDlg information;
  CDisplayStatusDlg status;
  CDisplaySeekDlg seek;
  CDisplayHintDlg hint;
  CDisplayChannelDlg channel;
  CDisplayBBSDlg bbs;
  CDisplayResDlg res;
};

// owned_ is built from config_ and skinNames_, which works because both are declared before it in
// the class. The same order destroys the pages before the data they point at.
COptionDlg::COptionDlg(const sl::PlayerConfig& config, std::filesystem::path programFolder, QWidget* parent,
                       const Services& services)
    : QDialog(parent), config_(config), programFolder_(std::move(programFolder)), owned_(std::make_unique<PageSet>(config_, skinNames_)) {
  // The services go in before OnInitDialog below, since that may already show the video page,
  // which asks the engine for its ranges while its window is being made.
  owned_->video.engine = services.video;
  owned_->video.save = services.saveVideo;
  owned_->end.services = services.end;
  setWindowTitle(QStringLiteral("オプション"));
  const qvl::ui::DialogUnits units(font());
  // The tree beside the page, OK and キャンセル below both: where the page scrolls, the buttons
  // stay clear of it.
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top, 1);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  top->addWidget(tree_);
  auto* right = new QVBoxLayout;
  title_ = new QLabel(this);
  title_->setTextFormat(Qt::PlainText);
  title_->setAlignment(Qt::AlignCenter);
  title_->setFrameShape(QFrame::StyledPanel);
  title_->setAutoFillBackground(true);
  QPalette palette = title_->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
  title_->setPalette(palette);
  title_->setFixedHeight(units.Y(12));
  right->addWidget(title_);
  pageArea_ = new QWidget;
  auto* pageLayout = new QVBoxLayout(pageArea_);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  // A first lower bound in dialog units, the same 302 by 232 that CTabHolderDlg gives its window.
  // setVisible raises it to the largest page before the dialog is first shown.
  pageArea_->setMinimumSize(units.X(302), units.Y(232));
  scroller_ = new qvl::ui::PageScroller(this);
  scroller_->setWidgetResizable(true);
  scroller_->setWidget(pageArea_);
  right->addWidget(scroller_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  ok->setDefault(true);
  // Without this, the cancel button would become the default while it has the focus, and Enter
  // would cancel.
  cancel->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  top->addLayout(right, 1);
  layout->addLayout(buttons);
  // accept() and reject() both end in done(), so the pages write back in either case; the caller
  // tells the two apart by the result.
  QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  QObject::connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // The tree is never narrower than the template's 89 units, and wider where its labels ask.
  fit_ = std::make_unique<qvl::ui::DialogFit>(*this, *scroller_, tree_, units.X(89));
  // Runs once the tree, the title, the page area and the scroller exist, because showing the
  // remembered page uses each of them.
  OnInitDialog();
  QObject::connect(tree_, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnTreeSelChanged(current); });
}

// Child widgets are deleted by the QWidget base destructor, after owned_ is gone. The page windows
// therefore have to go here, while their page objects still exist. This also covers a dialog that
// is deleted without done(); after done() the saving simply runs a second time from the same page
// objects.
COptionDlg::~COptionDlg() { DestroyPages(); }

// Meant to be called after done(): the selected tabs and the named looks reach config_ only
// through DestroyPages. The rest of the live settings is left alone, so a cancelled run changes
// nothing else.
void COptionDlg::TakeRemembered(sl::PlayerConfig& live) const {
  live.optionState = config_.optionState;
  // The named looks a page added or deleted stay, whatever ended the run.
  const sl::DisplayConfig& d = config_.display;
  live.display.customStatus = d.customStatus;
  live.display.customSeek = d.customSeek;
  live.display.customHint = d.customHint;
  live.display.customChannel = d.customChannel;
  live.display.customBBS = d.customBBS;
  live.display.customRes = d.customRes;
}

QTreeWidgetItem* COptionDlg::AddGroup(const std::wstring& name) {
  // Constructing the item with the tree as its parent adds it as a top-level item and gives the
  // tree its ownership.
  auto* item = new QTreeWidgetItem(tree_, QStringList{qvl::ui::ToQString(name)});
  QFont bold = item->font(0);
  bold.setBold(true);
  item->setFont(0, bold);
  item->setExpanded(true);
  return item;
}

// Adds a tree item and its entry in pages_ together, so that an entry's index stays the page
// number that optionState.option remembers. A null page is refused before either is made.
bool COptionDlg::AddPage(QTreeWidgetItem* group, const std::wstring& name, COptionPage* page, int templateId) {
  if (!page) return false;
  auto* item = new QTreeWidgetItem(group, QStringList{qvl::ui::ToQString(name)});
  pages_.push_back({item, name, page, templateId});
  return true;
}

// Shows a page without hiding the one before it; OnTreeSelChanged does the hiding. The window is
// created on the first call and reused afterwards, so a page left and chosen again keeps its
// state.
void COptionDlg::ShowPage(OptionPageEntry& entry) {
  if (!entry.page) return;
  if (!entry.page->HasWindow()) {
    QWidget* window = entry.page->Create(entry.templateId, pageArea_);
    pageArea_->layout()->addWidget(window);
    // A page of tabs: another tab opens at its top too.
    if (auto* tabs = dynamic_cast<CTabHolderDlg*>(entry.page); tabs && tabs->TabControl())
      QObject::connect(tabs->TabControl(), &QTabWidget::currentChanged, scroller_, [scroller = scroller_] { scroller->ToTheStart(); });
  }
  entry.page->Window()->show();
  scroller_->ToTheStart();  // another page opens at its top
  SetPageTitle(entry.name);
}

void COptionDlg::SetPageTitle(const std::wstring& name) {
  setWindowTitle(qvl::ui::ToQString(L"オプション - " + name));
  title_->setText(qvl::ui::ToQString(name));
}

std::wstring COptionDlg::TitleText() const { return qvl::ui::FromQString(title_->text()); }

// Turns the flat rows into a two-level tree. The first row opens a group, and each change of the
// group name opens the next: the video group gets one page, then the detail group the following
// seven.
void COptionDlg::BuildPages() {
  QTreeWidgetItem* group = nullptr;
  std::wstring groupName;
  for (const PageRow& row : owned_->Rows()) {
    if (!group || groupName != row.group) {
      group = AddGroup(row.group);
      groupName = row.group;
    }
    AddPage(group, row.name, row.page, row.templateId);
  }
}

// Measures on a second PageSet over local copies, so creating and destroying its windows writes
// into the copies and leaves the real pages and config_ untouched. The copies are declared before
// the set because its pages point into them. This makes the window of each page and each tab,
// which is why setVisible does it once.
QSize COptionDlg::LargestPage() const {
  sl::PlayerConfig copy = config_;
  std::vector<std::wstring> names = skinNames_;
  PageSet pages(copy, names);
  pages.LoadTabs(copy.optionState);
  QWidget holder(pageArea_);  // takes the dialog's font; never shown
  holder.hide();
  QSize largest;
  // Width and height grow separately: a hint of 400x300 and a size of 380x320 give 400x320.
  const auto take = [&largest](const QWidget& page) {
    // Never smaller than its template made it, larger where its contents ask.
    largest = largest.expandedTo(page.sizeHint()).expandedTo(page.size());
  };
  for (const PageRow& row : pages.Rows()) {
    QWidget* window = row.page->Create(row.templateId, &holder);
    take(*window);
    // A page of tabs makes the page of a tab when it is first chosen: each is chosen in turn.
    if (auto* tabs = dynamic_cast<CTabHolderDlg*>(row.page)) {
      for (int tab = 0; tab < static_cast<int>(tabs->Tabs().size()); ++tab) {
        tabs->SelectTab(tab);
        take(*window);
      }
    }
  }
  // The windows go while both their page objects and the holder still exist; the tab holders
  // destroy their hosted pages along the way.
  for (const PageRow& row : pages.Rows()) row.page->Destroy();
  return largest;
}

// The order matters: the skin names and the remembered tabs must be in place before ShowPage makes
// the first window, because a tab holder reads its selected tab while its window is being made.
void COptionDlg::OnInitDialog() {
  // The skin choices of the built-in browser's skin tabs; left as they are when unreadable.
  utl::ListSubfolderNames(programFolder_ / "skin", skinNames_);
  owned_->LoadTabs(config_.optionState);
  BuildPages();
  tree_->expandAll();
  const int index = config_.optionState.option;
  // A remembered number outside the list, such as -1 or 25 with the present 25 rows, opens the
  // dialog with no page shown and the plain title.
  if (index >= 0 && index < static_cast<int>(pages_.size()) && pages_[static_cast<std::size_t>(index)].page) {
    OptionPageEntry& entry = pages_[static_cast<std::size_t>(index)];
    ShowPage(entry);
    tree_->setCurrentItem(entry.item);  // before the handler is connected: no notification
    tree_->scrollToItem(entry.item);
  }
}

void COptionDlg::setVisible(bool visible) {
  // Before the window maps and is placed: as large as the largest page where the screen has the
  // room, else within the screen.
  if (visible && !isVisible()) {
    if (!measured_) {
      measured_ = true;
      pageArea_->setMinimumSize(pageArea_->minimumSize().expandedTo(LargestPage()));
    }
    fit_->Fit(qvl::ui::DialogFit::RoomOnScreen(*this));
  }
  QDialog::setVisible(visible);
}

// Walks through the entries, showing the chosen one and hiding the others that already have a
// window. Hidden windows are kept, so edits in progress survive a change of page. The index found
// is remembered as the page to open next time.
void COptionDlg::OnTreeSelChanged(QTreeWidgetItem* item) {
  if (!item || !item->parent()) return;  // a group: the page and the titles stay
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    OptionPageEntry& entry = pages_[i];
    if (entry.item == item) {
      ShowPage(entry);
      config_.optionState.option = static_cast<int>(i);
    } else if (entry.page && entry.page->HasWindow()) {
      entry.page->Window()->hide();
    }
  }
}

// The windows must go first: the pages write back as they close, and only then do SaveTabs and
// SaveOwnCopies read the page objects. Saving earlier would miss what a page writes while closing.
// Both done() and the destructor come through here.
void COptionDlg::DestroyPages() {
  for (OptionPageEntry& entry : pages_) {
    if (entry.page) entry.page->Destroy();
  }
  owned_->SaveTabs(config_.optionState);
  owned_->SaveOwnCopies(config_);
}

// Merges member by member, so a caller may give the command names alone and keep the key and
// modifier names set before.
void COptionDlg::SetShortcutNames(const COperationShortcutDlg::Names& names) {
  COperationShortcutDlg::Names& target = owned_->shortcut.names;
  if (names.command) target.command = names.command;
  if (names.key) target.key = names.key;
  if (names.modifier) target.modifier = names.modifier;
}

CVideoAdjustDlg& COptionDlg::VideoAdjustPage() { return owned_->video; }
CDetailDecoderDlg& COptionDlg::DecoderPage() { return owned_->decoder; }
CDetailEndDlg& COptionDlg::EndPage() { return owned_->end; }

void COptionDlg::done(int result) {
  // Comes before QDialog::done, which emits the finished signals and lets exec() return; whoever
  // reacts to those then finds Config() up to date.
  DestroyPages();
  QDialog::done(result);
}

