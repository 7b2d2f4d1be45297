/*
 * Runs the option dialog: a tree on the left picks one of twelve pages, shown in a scrolling area
 * under a caption. The pages are bound by pointer to the dialog's own records, so the caller fills
 * those before the first show, which builds the pages and the tree and sizes the window. A page's
 * widget is created only when its tree item is first chosen. Closing destroys the page widgets
 * before the result is reported, and the records are read after that.
 */
#include "browser/options/OptionDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "views/ReplaceDlg.h"
#include "views/ReplaceElementList.h"
#include "views/SkinConfigDlg.h"
#include "browser/options/BrowserPages.h"
#include "common/options/DetailBBSBrowserPopupDlg.h"
#include "common/options/DetailBBSBrowserScrollDlg.h"
#include "common/options/DetailBrowserDlg.h"
#include "common/options/HostedWidgetPage.h"
#include "utl/ProgramUtility.h"
#include "platform/ui/DialogFit.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/PageScroller.h"
#include "platform/ui/PlainText.h"

namespace {

// The page states, in the order the settings keep them.
enum StateIndex { kNetwork, kThread, kPopup, kScroll, kPost, kBrowser, kFont, kWindow, kThreadSkin, kPopupSkin };

// What the pages edit: the dialog's own records, or copies of them.
struct Records {
  // Points to the first element of an array indexed by StateIndex, so it needs ten entries (0 to
  // kPopupSkin, 9).
  sl::PageViewState* states;
  sl::BrowserDetailConfig* detail;
  sl::SnapDistance* snap;
  sl::SkinConfig* threadSkin;
  sl::SkinConfig* popupSkin;
  sl::SplitterConfig* splitter;
  // Read each time a skin page builds its widget, so the list has to outlive the pages.
  const std::vector<std::wstring>* skinNames;
};

// The page widget works on its own copy of the skin: make copies the record in, takeBack copies it
// out. Both lambdas keep the pointers, so the records must live as long as the page.
std::unique_ptr<COptionPage> MakeSkinPage(sl::SkinConfig* skin, sl::PageViewState* pageState, bool thread,
                                          sl::SplitterConfig* splitter, const std::vector<std::wstring>* skinNames) {
  const sl::SkinConfig defaults = thread ? sl::BrowserSkins::ThreadDefaults() : sl::BrowserSkins::PopupDefaults();
  auto make = [skin, pageState, thread, defaults, splitter, skinNames](QWidget* parent) -> QWidget* {
    // The flag `thread` is passed as the splitter argument, so only the thread skin page deals
    // with the splitter; the same flag guards both copies of it below.
    auto* page = new CSkinConfigDlg(*pageState, defaults.folder, defaults.color.back.color, defaults.name.format,
                                    defaults.id.enable, thread, parent);
    page->skin = *skin;
    if (thread) page->splitter = *splitter;
    page->defaults.folders = *skinNames;
    page->OnInitDialog();  // filled now, so that the page asks for the room its rows need
    return page;
  };
  auto takeBack = [skin, thread, splitter](QWidget* widget) {
    auto* page = static_cast<CSkinConfigDlg*>(widget);
    // Apply moves the grid's values into page->skin; copying the skin before it would lose the
    // latest edits.
    page->Apply();
    *skin = page->skin;
    if (thread) *splitter = page->splitter;
  };
  return std::make_unique<CHostedWidgetPage>(COptionDlg::kSkinTemplate, make, takeBack);
}

std::unique_ptr<COptionPage> MakeRulesPage(std::vector<utl::ReplaceElement>* rules, bool url) {
  auto make = [rules, url](QWidget* parent) -> QWidget* {
    // The callback supplies the default rules for a reset: urlRules when url is true, otherwise
    // messageRules. It builds a fresh default record each time, so it depends on nothing that may
    // have been edited.
    return new CReplaceDlg(*rules, [url](utl::ReplaceElementList& list) {
      const sl::BrowserBoardConfig d;
      list.Assign(url ? d.urlRules : d.messageRules);
    }, parent);
  };
  return std::make_unique<CHostedWidgetPage>(COptionDlg::kReplaceTemplate, make);
}

// The twelve pages in the order of the tree, bound to the records.
std::vector<std::unique_ptr<COptionPage>> MakePages(const Records& r) {
  // Tree order and state order differ, so slots are picked by name: the post page is third here
  // but uses slot 4, while the popup page is fourth and uses slot 2. The two rule pages keep no
  // state, which is why twelve pages need only ten slots.
  sl::PageViewState* s = r.states;
  std::vector<std::unique_ptr<COptionPage>> pages;
  pages.push_back(std::make_unique<CDetailNetworkDlg>(&s[kNetwork], &r.detail->board));
  pages.push_back(std::make_unique<CDetailThreadDlg>(&s[kThread], &r.detail->board));
  pages.push_back(std::make_unique<CDetailPostDlg>(&s[kPost], &r.detail->board));
  pages.push_back(std::make_unique<CDetailBBSBrowserPopupDlg>(&s[kPopup], &r.detail->popup));
  pages.push_back(std::make_unique<CDetailBBSBrowserScrollDlg>(&s[kScroll], &r.detail->scroll));
  pages.push_back(MakeRulesPage(&r.detail->board.urlRules, true));
  pages.push_back(MakeRulesPage(&r.detail->board.messageRules, false));
  pages.push_back(std::make_unique<CDetailBrowserDlg>(&s[kBrowser], &r.detail->browser));
  pages.push_back(std::make_unique<CDetailFontDlg>(&s[kFont], &r.detail->fonts));
  pages.push_back(std::make_unique<COperationWindowDlg>(&s[kWindow], r.snap));
  pages.push_back(MakeSkinPage(r.threadSkin, &s[kThreadSkin], true, r.splitter, r.skinNames));
  pages.push_back(MakeSkinPage(r.popupSkin, &s[kPopupSkin], false, r.splitter, r.skinNames));
  return pages;
}

// Entry i is the template of page i from MakePages: 5 and 6 are the rule pages, 10 and 11 the skin
// pages. Inserting a page means changing MakePages, this table, and the names and index ranges in
// OnInitDialog together.
const int kTemplates[] = {COptionDlg::kPropertyTemplate, COptionDlg::kPropertyTemplate, COptionDlg::kPropertyTemplate,
                          COptionDlg::kPropertyTemplate, COptionDlg::kPropertyTemplate, COptionDlg::kReplaceTemplate,
                          COptionDlg::kReplaceTemplate,  COptionDlg::kPropertyTemplate, COptionDlg::kPropertyTemplate,
                          COptionDlg::kPropertyTemplate, COptionDlg::kSkinTemplate,     COptionDlg::kSkinTemplate};

}  // namespace

// Sets up only the frame. Pages wait for OnInitDialog, because the caller fills the records after
// construction.
COptionDlg::COptionDlg(QWidget* parent)
    : QDialog(parent),
      threadSkin(sl::BrowserSkins::ThreadDefaults()),
      popupSkin(sl::BrowserSkins::PopupDefaults()),
      tree_(new QTreeWidget(this)),
      caption_(new QLabel(this)),
      area_(new QWidget),
      scroller_(new qvl::ui::PageScroller(this)) {
  setWindowTitle(QStringLiteral("オプション"));
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setTextFormat(Qt::PlainText);
  caption_->setFrameShape(QFrame::StyledPanel);
  // A label leaves its background unpainted by default, so without this the highlight colour set
  // below would not show.
  caption_->setAutoFillBackground(true);
  QPalette palette = caption_->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
  caption_->setPalette(palette);

  const qvl::ui::DialogUnits du(font());
  scroller_->setWidgetResizable(true);
  scroller_->setWidget(area_);
  auto* right = new QVBoxLayout;
  right->addWidget(caption_);
  right->addWidget(scroller_, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(tree_);
  top->addLayout(right, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(buttons);
  // The constructor installs the layout on area_, so the pointer need not be kept; ShowPage
  // reaches it through area_->layout().
  new QVBoxLayout(area_);
  area_->layout()->setContentsMargins(0, 0, 0, 0);
  // The tree is never narrower than the template's 65 units, and wider where its labels ask.
  fit_ = std::make_unique<qvl::ui::DialogFit>(*this, *scroller_, tree_, du.X(65));
  resize(du.X(351), du.Y(239));
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { OnSelChanged(item); });
}

// Covers a dialog deleted without done(). The body runs before the members are destroyed, so the
// pages still find their records. After done() this is a second Destroy on each page.
COptionDlg::~COptionDlg() { Finish(); }

// The thread skin page copies the splitter when its widget is created, so a later call does not
// reach an open page, and that page's take-back overwrites it.
void COptionDlg::SetSplitter(const sl::SplitterConfig& splitter) { splitter_ = splitter; }

sl::SplitterConfig COptionDlg::Splitter() const { return splitter_; }

void COptionDlg::setVisible(bool visible) {
  // Before the window maps and is placed, so it opens at the size its pages need, or within the
  // screen where that is smaller.
  if (visible && !isVisible()) {
    // Has to precede Fit, which measures the tree and page area filled here.
    OnInitDialog();
    fit_->Fit(qvl::ui::DialogFit::RoomOnScreen(*this));
  }
  QDialog::setVisible(visible);
}

void COptionDlg::OnInitDialog() {
  // A second run would add the tree items again and replace owned_, leaving pages_ with pointers
  // to freed pages.
  if (initialised_) return;
  initialised_ = true;
  // The names are needed before LargestPage, which builds the skin pages at once and hands them
  // this list.
  utl::ListSubfolderNames(skinFolder_, skinNames_);
  owned_ = MakePages({state.pages.data(), &detail, &snap, &threadSkin, &popupSkin, &splitter_, &skinNames_});
  // Pages are made when first shown, so the page area asks from the start for the room the
  // largest needs: each page is made once more on copies of the records, measured and dropped.
  area_->setMinimumSize(LargestPage(*area_));

  auto group = [this](const wchar_t* name) {
    auto* item = new QTreeWidgetItem(tree_, QStringList(qvl::ui::ToQString(name)));
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    item->setExpanded(true);
    return item;
  };
  const wchar_t* names[] = {L"ネットワーク", L"スレッド", L"書き込み欄", L"ポップアップ", L"スクロール", L"URL置換",
                            L"レス本文置換", L"ブラウザ", L"フォント", L"ウィンドウ", L"スレッド", L"ポップアップ"};
  QTreeWidgetItem* detailGroup = group(L"詳細設定");
  // Pages are added in index order, so a position in pages_ equals the one in owned_. Entries 0 to
  // 8 go under the first group, 9 under the second, 10 and 11 under the third; groups themselves
  // take no index.
  for (int i = 0; i <= 8; ++i) AddPage(detailGroup, names[i], owned_[i].get(), kTemplates[i]);
  QTreeWidgetItem* operationGroup = group(L"操作設定");
  AddPage(operationGroup, names[9], owned_[9].get(), kTemplates[9]);
  QTreeWidgetItem* skinGroup = group(L"スキン設定");
  for (int i = 10; i <= 11; ++i) AddPage(skinGroup, names[i], owned_[i].get(), kTemplates[i]);
  tree_->expandAll();

  // An index outside 0 to 11 opens the dialog with no page shown.
  if (state.select >= 0 && static_cast<std::size_t>(state.select) < pages_.size()) {
    const std::size_t index = static_cast<std::size_t>(state.select);
    ShowPage(index);
    // The page is already shown, so the signal is held back to keep OnSelChanged from showing it a
    // second time.
    const QSignalBlocker blocker(tree_);
    tree_->setCurrentItem(pages_[index].item);
    tree_->scrollToItem(pages_[index].item);
  }
}

QSize COptionDlg::LargestPage(QWidget& parent) const {
  // Everything a page may write to is copied, since closing a measured page can write back into
  // its record and page state. Only the skin names are shared, and those are const.
  auto states = state.pages;
  sl::BrowserDetailConfig detailCopy = detail;
  sl::SnapDistance snapCopy = snap;
  sl::SkinConfig threadCopy = threadSkin, popupCopy = popupSkin;
  sl::SplitterConfig splitterCopy = splitter_;
  QWidget holder(&parent);  // takes the dialog's font; never shown
  holder.hide();
  QSize largest;
  // Declared after the copies and the holder, so it is destroyed first, while what the pages point
  // to still exists.
  const auto pages = MakePages({states.data(), &detailCopy, &snapCopy, &threadCopy, &popupCopy, &splitterCopy, &skinNames_});
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Never smaller than its template made it, larger where its contents ask.
    const QWidget* page = pages[i]->Create(kTemplates[i], &holder);
    // Width and height grow separately: pages of 300x200 and 250x400 give 300x400, which fits
    // both.
    largest = largest.expandedTo(page->sizeHint()).expandedTo(page->size());
  }
  return largest;
}

bool COptionDlg::AddPage(QTreeWidgetItem* parent, const std::wstring& name, COptionPage* page, int templateId) {
  if (!page) return false;
  auto* item = new QTreeWidgetItem(parent, QStringList(qvl::ui::ToQString(name)));
  // Keeps a plain pointer; owned_ holds the page itself.
  pages_.push_back({item, name, page, templateId});
  return true;
}

void COptionDlg::ShowPage(std::size_t index) {
  if (index >= pages_.size()) return;
  auto& entry = pages_[index];
  // Create can return a window that is already in the layout when a page is revisited, hence the
  // check before adding it.
  QWidget* window = entry.page->Create(entry.templateId, area_);
  if (area_->layout()->indexOf(window) < 0) area_->layout()->addWidget(window);
  window->show();
  scroller_->ToTheStart();  // another page opens at its top
  SetPageCaption(entry.name);
}

void COptionDlg::SetPageCaption(const std::wstring& name) {
  setWindowTitle(qvl::ui::ToQString(L"オプション - " + name));
  caption_->setText(qvl::ui::ToQString(name));
}

void COptionDlg::OnSelChanged(QTreeWidgetItem* item) {
  if (!item || !item->parent()) return;  // a group: the page stays
  // The others go first, so the area never holds two pages at once.
  for (auto& entry : pages_)
    if (entry.item != item && entry.page->HasWindow()) entry.page->Window()->hide();
  // Remembers the chosen index in state.select, from which OnInitDialog reopens the page. Choosing
  // a group returned earlier, so it leaves the index alone.
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i].item == item) {
      ShowPage(i);
      state.select = static_cast<int>(i);
    }
  }
}

// Destroys the page windows but keeps the page objects, so the pointers in pages_ stay valid.
void COptionDlg::Finish() {
  for (auto& page : owned_) page->Destroy();
}

void COptionDlg::done(int result) {
  // Comes first because QDialog::done emits the finished, accepted or rejected signals, whose
  // slots may read the records. It runs whatever the result, so telling OK from Cancel is left to
  // the caller.
  Finish();
  QDialog::done(result);
}
