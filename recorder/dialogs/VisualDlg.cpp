/*
 * Runs the display settings dialog, whose ten tab pages edit copies of the settings. Run fills the
 * pages through LoadFrom, and DoModal prepares them and blocks until the dialog ends. On the way
 * out, done lets each page take over its last control values before exec returns. Run then stores
 * the last shown page and sub-pages whatever the result, and copies the edited values back through
 * StoreTo only after OK.
 */
#include "recorder/dialogs/VisualDlg.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "platform/ui/DialogFit.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/dialogs/TabbedDialogFit.h"
#include "recorder/dialogs/VisualChannelBGDlg.h"
#include "recorder/dialogs/VisualChannelDlg.h"
#include "recorder/dialogs/VisualChannelFontDlg.h"
#include "recorder/dialogs/VisualChannelGridLineDlg.h"
#include "recorder/dialogs/VisualChannelSelectDlg.h"
#include "recorder/dialogs/VisualChannelTextDlg.h"
#include "recorder/dialogs/VisualDownloadDlg.h"
#include "recorder/dialogs/VisualFilterDlg.h"
#include "recorder/dialogs/VisualFormatDlg.h"
#include "recorder/dialogs/VisualInfoBarDlg.h"
#include "recorder/dialogs/VisualMainTabDlg.h"
#include "recorder/dialogs/VisualSortDlg.h"
#include "recorder/dialogs/VisualTabDlg.h"
#include "recorder/dialogs/VisualTaskTrayDlg.h"
#include "recorder/dialogs/VisualTemplateDlg.h"
#include "recorder/settings/RecorderSettings.h"

using qvl::settings::FontSetting;
using qvl::settings::RecorderSettings;

// The pages are children of the tab control and live as long as the dialog, so one object can be
// shown repeatedly.
CVisualDlg::CVisualDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("表示の設定"));
  const auto units = qvl::ui::DialogUnits::ForJapaneseText(font());
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QString::number(kTab));
  mainTab_ = new CVisualMainTabDlg(tabs_);
  tabFont_ = new CVisualTabDlg(tabs_);
  channel_ = new CVisualChannelDlg(tabs_);
  format_ = new CVisualFormatDlg(tabs_);
  template_ = new CVisualTemplateDlg(tabs_);
  sort_ = new CVisualSortDlg(tabs_);
  infoBar_ = new CVisualInfoBarDlg(tabs_);
  download_ = new CVisualDownloadDlg(tabs_);
  filter_ = new CVisualFilterDlg(tabs_);
  taskTray_ = new CVisualTaskTrayDlg(tabs_);
  // This order is the tab order and must match the texts below, the stored lastPage and
  // kInfoBarPage: infoBar_ has to stay at index 6.
  pages_ = {mainTab_, tabFont_, channel_, format_, template_, sort_, infoBar_, download_, filter_, taskTray_};
  const wchar_t* texts[kPageCount] = {L"メインタブ", L"タブフォント",   L"リストの外観", L"リストの項目", L"テンプレート",
                                      L"ソート",     L"チャンネル情報", L"ダウンロード", L"フィルタ",     L"タスクトレイ"};
  for (int i = 0; i < kPageCount; ++i) tabs_->addTab(pages_[static_cast<size_t>(i)], qvl::ui::ToQString(texts[i]));
  template_->formatPage = format_;
  // Connected after the tabs are added, so adding them triggers nothing. The flag keeps
  // OnTabChange from running while OnInitDialog is still preparing pages and choosing the tab.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    if (!initialising_) OnTabChange();
  });

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
  for (QPushButton* button : {ok_, cancel_}) {
    // Enter stays with the focused control: no button is the default.
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  connect(ok_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDOK); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDCANCEL); });
  // The frame is 375 x 273 units with the tab control at (7, 7) sized 361 x 242.
  fit_ = std::make_unique<TabbedDialogFit>(*this, units, TabbedDialogTemplate{QRect(7, 7, 361, 242), 6, 3}, *tabs_,
                                           std::vector<QWidget*>(pages_.begin(), pages_.end()), *ok_, *cancel_);
  setFixedSize(fit_->NaturalSize());
}

// Defined here because the header only forward declares TabbedDialogFit, and the unique_ptr needs
// the complete type to delete it.
CVisualDlg::~CVisualDlg() = default;

// Only the step from hidden to visible fits the dialog to the screen; a repeated call with true
// leaves size and focus alone. The size is set before the window appears, and the focus is placed
// once it is visible.
void CVisualDlg::setVisible(bool visible) {
  const bool showing = visible && !isVisible();
  if (showing) setFixedSize(fit_->Fit(qvl::ui::DialogFit::RoomOnScreen(*this), true));
  QDialog::setVisible(visible);
  if (showing) fit_->FocusTabRow();
}

// Tab and Shift+Tab go through the fit object instead of Qt's own focus chain.
bool CVisualDlg::focusNextPrevChild(bool next) { return fit_->Step(next); }

// Overwrites the pages' fields, so whatever a cancelled showing left in them is gone at the next
// one. It touches no list or combo; OnInitDialog has to follow to show the values.
void CVisualDlg::LoadFrom(const RecorderSettings& s) {
  const FontSetting defaultFont{s.Environment().dialogFont, 9};
  // The pages keep a pointer, not a copy, so the settings object must stay alive while the pages
  // use it.
  for (VisualPage* page : pages_) page->settings = &s;
  lastPage = s.dialogMain;

  mainTab_->entries = s.mainTabs.Entries();

  tabFont_->fonts = {s.fontMain, s.fontChannel, s.fontFavorite};
  tabFont_->defaultFont = defaultFont;

  channel_->subTab = s.dialogList;
  channel_->defaultFont = defaultFont;
  channel_->highlightText = s.Environment().highlightText;
  channel_->highlight = s.Environment().highlight;
  CVisualChannelFontDlg& fonts = *channel_->FontPage();
  fonts.listFont = s.fontList;
  fonts.headerFont = s.fontHeader;
  CVisualChannelTextDlg& text = *channel_->TextPage();
  text.space = s.listLineSpace;
  text.between = s.listLineBetween;
  text.link = s.listLinkEnable;
  text.linkColor = s.listLinkColor;
  text.text = s.listDefaultText;
  text.underline = s.listLinkUnder;
  CVisualChannelBGDlg& back = *channel_->BackPage();
  back.gradient = s.listGradientEnable;
  back.border = s.listGradientBorder;
  back.back = s.listDefaultBg;
  back.wait = s.listDownloadWait;
  back.connect = s.listDownloadConnect;
  back.run = s.listDownloadRun;
  CVisualChannelGridLineDlg& grid = *channel_->GridPage();
  grid.horizontal = s.listGridHEnable;
  grid.horizontalStyle = s.listGridHType;
  grid.horizontalColor = s.listGridHColor;
  grid.vertical = s.listGridVEnable;
  grid.verticalStyle = s.listGridVType;
  grid.verticalColor = s.listGridVColor;
  CVisualChannelSelectDlg& select = *channel_->SelectPage();
  select.alpha = s.listSelectAlpha;
  select.focus = s.listSelectFocus;
  select.ownText = s.listSelectEnableText;
  select.text = s.listSelectText;
  select.ownBack = s.listSelectEnableBg;
  select.back = s.listSelectBg;

  format_->format.Assign(s.columnFormat);
  format_->subTab = s.dialogFormat;
  template_->items.Assign(s.templates);
  sort_->items.Assign(s.sortMenu);

  infoBar_->infoFont = s.fontInfo;
  infoBar_->lines = s.infoLine;
  infoBar_->infoFormat = s.Text(&RecorderSettings::infoFormat);
  infoBar_->ownText = s.infoEnableText;
  infoBar_->text = s.infoText;
  infoBar_->ownBack = s.infoEnableBg;
  infoBar_->back = s.infoBg;
  infoBar_->statusFormat = s.Text(&RecorderSettings::statusFormat);
  infoBar_->statusFont = s.fontStatus;
  infoBar_->timeWidth = s.statusTime;
  infoBar_->intervalWidth = s.statusInterval;
  infoBar_->defaultFont = defaultFont;
  // Starting values only: OnTabChange replaces them with the colours being edited when the channel
  // information page comes up.
  infoBar_->listText = s.listDefaultText;
  infoBar_->listBack = s.listDefaultBg;

  download_->columns = s.downloadColumns.Entries();
  download_->stretch = s.downloadStretch;
  filter_->columns = s.filterColumns.Entries();
  filter_->stretch = s.filterStretch;

  taskTray_->enable = s.tasktrayEnable;
  taskTray_->minimize = s.tasktrayMinimize;
  taskTray_->close = s.tasktrayClose;
  taskTray_->start = s.tasktrayStart;
}

// Reads the pages' fields, not their controls. Values that a page takes over only in OnDestroy,
// such as the stretch check box of the column pages, are current only once done has run.
void CVisualDlg::StoreTo(RecorderSettings& s) const {
  s.mainTabs.Clear();
  for (const auto& entry : mainTab_->entries) s.mainTabs.Add(entry.enable, entry.name, entry.kind, entry.number);

  s.fontMain = tabFont_->fonts[0];
  s.fontChannel = tabFont_->fonts[1];
  s.fontFavorite = tabFont_->fonts[2];

  const CVisualChannelFontDlg& fonts = *channel_->FontPage();
  s.fontList = fonts.listFont;
  s.fontHeader = fonts.headerFont;
  const CVisualChannelTextDlg& text = *channel_->TextPage();
  s.listLineSpace = text.space;
  s.listLineBetween = text.between;
  s.listLinkEnable = text.link;
  s.listLinkColor = text.linkColor;
  // The refresh thread colours the channels of YPs without colours of their own with these.
  s.SetValue(&RecorderSettings::listDefaultText, text.text);
  s.listLinkUnder = text.underline;
  const CVisualChannelBGDlg& back = *channel_->BackPage();
  s.listGradientEnable = back.gradient;
  s.listGradientBorder = back.border;
  s.SetValue(&RecorderSettings::listDefaultBg, back.back);
  s.listDownloadWait = back.wait;
  s.listDownloadConnect = back.connect;
  s.listDownloadRun = back.run;
  const CVisualChannelGridLineDlg& grid = *channel_->GridPage();
  s.listGridHEnable = grid.horizontal;
  s.listGridHType = grid.horizontalStyle;
  s.listGridHColor = grid.horizontalColor;
  s.listGridVEnable = grid.vertical;
  s.listGridVType = grid.verticalStyle;
  s.listGridVColor = grid.verticalColor;
  const CVisualChannelSelectDlg& select = *channel_->SelectPage();
  s.listSelectAlpha = select.alpha;
  s.listSelectFocus = select.focus;
  s.listSelectEnableText = select.ownText;
  s.listSelectText = select.text;
  s.listSelectEnableBg = select.ownBack;
  s.listSelectBg = select.back;

  s.columnFormat.Assign(format_->format);
  {
    // The lock covers the whole replacement, so a thread that takes the same mutex cannot see a
    // half-copied list. Each lock has its own block, so this function never holds the two
    // together.
    std::lock_guard lock(s.templates.Mutex());
    s.templates.Assign(template_->items);
  }
  {
    std::lock_guard lock(s.sortMenu.Mutex());
    s.sortMenu.Assign(sort_->items);
  }

  s.fontInfo = infoBar_->infoFont;
  s.infoLine = infoBar_->lines;
  s.SetText(&RecorderSettings::infoFormat, infoBar_->infoFormat);
  s.infoEnableText = infoBar_->ownText;
  s.infoText = infoBar_->text;
  s.infoEnableBg = infoBar_->ownBack;
  s.infoBg = infoBar_->back;
  s.SetText(&RecorderSettings::statusFormat, infoBar_->statusFormat);
  s.fontStatus = infoBar_->statusFont;
  s.statusTime = infoBar_->timeWidth;
  s.statusInterval = infoBar_->intervalWidth;

  s.downloadColumns.Entries() = download_->columns;
  s.downloadStretch = download_->stretch;
  s.filterColumns.Entries() = filter_->columns;
  s.filterStretch = filter_->stretch;

  s.tasktrayEnable = taskTray_->enable;
  s.tasktrayMinimize = taskTray_->minimize;
  s.tasktrayClose = taskTray_->close;
  s.tasktrayStart = taskTray_->start;
}

void CVisualDlg::StoreLastPages(RecorderSettings& s) const {
  s.dialogMain = lastPage;
  s.dialogList = channel_->subTab;
  s.dialogFormat = format_->subTab;
}

bool CVisualDlg::Run(RecorderSettings& settings, int page) {
  LoadFrom(settings);
  // Must come after LoadFrom, which sets lastPage from the settings. Page 6 opens on the channel
  // information, while -1 keeps the stored page.
  if (page >= 0) lastPage = page;
  const bool ok = DoModal() == qvl::ui::IDOK;
  StoreLastPages(settings);
  if (ok) StoreTo(settings);
  return ok;
}

// Any result other than IDOK counts as cancel, including the one QDialog gives when the window is
// closed by its frame.
int CVisualDlg::DoModal() {
  OnInitDialog();
  return exec() == qvl::ui::IDOK ? qvl::ui::IDOK : qvl::ui::IDCANCEL;
}

// The pages are prepared before a tab is chosen. The single OnTabChange at the end then reads the
// tab really selected, so a stored value such as 12 is replaced in lastPage by a valid index.
void CVisualDlg::OnInitDialog() {
  initialising_ = true;
  for (VisualPage* page : pages_) page->OnInitDialog();
  // A stored page outside the tabs leaves the tab control's own selection.
  if (lastPage >= 0 && lastPage < kPageCount) tabs_->setCurrentIndex(lastPage);
  initialising_ = false;
  OnTabChange();
}

// The information preview is drawn on the list's colours, so it gets them from the list-look
// sub-pages as they are now, not from the saved settings.
void CVisualDlg::OnTabChange() {
  lastPage = tabs_->currentIndex();
  if (lastPage == kInfoBarPage) {
    infoBar_->SetListColors(channel_->TextPage()->text, channel_->BackPage()->back);
    infoBar_->InfoPreview()->repaint();
  }
}

// OK, Cancel and the reject that QDialog runs on closing the window all pass through here.
// OnDestroy must come first, since Run reads the pages' fields as soon as exec returns.
void CVisualDlg::done(int result) {
  for (VisualPage* page : pages_) page->OnDestroy();
  QDialog::done(result);
}

void CVisualDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // The focused control had its turn; the dialog itself never ends on these keys.
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}
