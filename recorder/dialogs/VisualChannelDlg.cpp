/*
 * Edits the look of a list on five sub-pages and shows the result at once in a sample list. The
 * values live in public members of the sub-pages; the handlers connected in the constructor change
 * a member, then ApplyPreview copies the members to the sample list and RepaintPreview draws it.
 * Going the other way, ShowAll fills the controls from the members, which is how OnInitDialog and
 * the three preset buttons make new values visible. The owner sets the members before
 * OnInitDialog, which also corrects some values that are out of range.
 */
#include "recorder/dialogs/VisualChannelDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

#include "platform/ui/PlainText.h"
#include "recorder/dialogs/ColorButton.h"
#include "recorder/dialogs/ColorChooser.h"
#include "recorder/dialogs/FontChooser.h"
#include "recorder/dialogs/VisualChannelBGDlg.h"
#include "recorder/dialogs/VisualChannelFontDlg.h"
#include "recorder/dialogs/VisualChannelGridLineDlg.h"
#include "recorder/dialogs/VisualChannelSelectDlg.h"
#include "recorder/dialogs/VisualChannelTextDlg.h"
#include "recorder/lists/TestListCtrl.h"

using qvl::RGB;
using F = CVisualChannelFontDlg;
using T = CVisualChannelTextDlg;
using B = CVisualChannelBGDlg;
using G = CVisualChannelGridLineDlg;
using S = CVisualChannelSelectDlg;

namespace {

// The position in this table is the style number kept in the grid page's members and the index in
// both combo boxes, so the order must stay, and ValidStyle's upper limit of 4 must follow the
// table's length.
constexpr const wchar_t* kGridStyles[] = {L"実線", L"破線", L"点線", L"一点破線", L"二点破線"};

int ValidStyle(int style) { return style >= 0 && style <= 4 ? style : 0; }

// The page is the context object, so the connection ends when the page is destroyed. The id must
// belong to a push button already created on that page.
void Connect(VisualPage* page, int id, std::function<void()> handler) {
  QObject::connect(page->Control<QPushButton>(id), &QPushButton::clicked, page, std::move(handler));
}

// clicked comes from the user and not from setChecked, so ShowAll can set the check boxes without
// running these handlers.
void ConnectCheck(VisualPage* page, int id, std::function<void(bool)> handler) {
  QObject::connect(page->Control<QCheckBox>(id), &QCheckBox::clicked, page, std::move(handler));
}

// fillColor is a plain field, so the button has to be told to repaint.
void SetColor(VisualPage* page, int id, qvl::COLORREF colour) {
  CColorButton* button = page->Control<CColorButton>(id);
  button->fillColor = colour;
  button->update();
}

}  // namespace

CVisualChannelDlg::CVisualChannelDlg(QWidget* parent) : VisualPage(parent) {
  preview_ = new CTestListCtrl(this);
  preview_->setObjectName(QString::number(kPreview));
  preview_->setGeometry(Units().Rect(7, 7, 341, 110));
  preview_->SetSingleSelection(true);
  AddButton(kDefault, L"デフォルト", 7, 120, 50);
  AddButton(kWhite, L"白背景", 60, 120, 50);
  AddButton(kBlack, L"黒背景", 113, 120, 50);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QString::number(kTab));
  tabs_->setGeometry(Units().Rect(7, 138, 341, 92));
  font_ = new CVisualChannelFontDlg(tabs_);
  text_ = new CVisualChannelTextDlg(tabs_);
  back_ = new CVisualChannelBGDlg(tabs_);
  grid_ = new CVisualChannelGridLineDlg(tabs_);
  select_ = new CVisualChannelSelectDlg(tabs_);
  tabs_->addTab(font_, QStringLiteral("フォント"));
  tabs_->addTab(text_, QStringLiteral("文字"));
  tabs_->addTab(back_, QStringLiteral("背景"));
  tabs_->addTab(grid_, QStringLiteral("グリッドライン"));
  tabs_->addTab(select_, QStringLiteral("選択"));
  // Connected after the pages are added, so the signal QTabWidget sends for the first page does
  // not reach subTab.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { subTab = index; });
  for (QComboBox* combo : {grid_->Control<QComboBox>(G::kHorizontalStyle), grid_->Control<QComboBox>(G::kVerticalStyle)}) {
    for (const wchar_t* style : kGridStyles) combo->addItem(qvl::ui::ToQString(style));
  }

  // The sample text is made on demand from row and column. Rows 1 to 3 are named for a waiting, a
  // connecting and a running download, the same order as previewColors in ApplyPreview. The column
  // numbers follow the order in which OnInitDialog inserts the columns; those without a case stay
  // empty.
  preview_->itemText = [](int row, int column) -> std::wstring {
    switch (column) {
      case 0:
        return row == 1 ? L"ダウンロード待機中" : row == 2 ? L"ダウンロード接続中" : row == 3 ? L"ダウンロード実行中" : L"チャンネル名";
      case 1: return L"[ジャンル - 詳細] 「コメント」 アーティスト/タイトル/アルバム";
      case 2: return L"000/ 000";
      case 3: return L"000";
      case 4: return L"00:00";
      case 8: return L"http://www.example.com/";
      default: return {};
    }
  };

  Connect(this, kDefault, [this] { OnDefault(); });
  Connect(this, kWhite, [this] { OnWhite(); });
  Connect(this, kBlack, [this] { OnBlack(); });
  Connect(font_, F::kListFont, [this] { OnListFont(); });
  Connect(font_, F::kHeaderFont, [this] { OnHeaderFont(); });
  Connect(font_, F::kListDefault, [this] { OnListFontDefault(); });
  Connect(font_, F::kHeaderDefault, [this] { OnHeaderFontDefault(); });
  // OnColor receives just the id, so the ids of these buttons must differ across all the pages,
  // not merely within one. A new colour button needs a row here, a case in ColorOf and a line in
  // ShowColors.
  const std::pair<VisualPage*, int> colors[] = {{text_, T::kTextColor},  {text_, T::kLinkColor},
                                                {back_, B::kBackColor},  {back_, B::kWait},
                                                {back_, B::kConnect},    {back_, B::kRun},
                                                {grid_, G::kHorizontalColor}, {grid_, G::kVerticalColor},
                                                {select_, S::kTextColor}, {select_, S::kBackColor}};
  // The init-capture copies the id; C++17 does not let a lambda capture a structured binding
  // directly.
  for (const auto& [page, id] : colors) Connect(page, id, [this, id = id] { OnColor(id); });

  // Ties a check box to an int member kept as 0 or 1. The lambda holds a pointer into the
  // sub-page, which works because the sub-pages are created once in this constructor and stay for
  // the dialog's life.
  const auto flag = [this](VisualPage* page, int id, int* member) {
    ConnectCheck(page, id, [this, member](bool checked) {
      *member = checked ? 1 : 0;
      // Runs after the member is written, since it reads the members and not the check boxes.
      EnableDependents();
      ApplyPreview();
      RepaintPreview();
    });
  };
  flag(text_, T::kLink, &text_->link);
  flag(text_, T::kUnderline, &text_->underline);
  flag(back_, B::kGradient, &back_->gradient);
  flag(grid_, G::kHorizontal, &grid_->horizontal);
  flag(grid_, G::kVertical, &grid_->vertical);
  flag(select_, S::kAlpha, &select_->alpha);
  flag(select_, S::kFocus, &select_->focus);
  flag(select_, S::kOwnText, &select_->ownText);
  flag(select_, S::kOwnBack, &select_->ownBack);

  // Ties a spin box to its member. relayout is true for the two spacing values, which change the
  // rows' layout; the gradient border needs no more than a repaint.
  const auto number = [this](VisualPage* page, int id, int* member, bool relayout) {
    connect(page->Control<QSpinBox>(id), &QSpinBox::valueChanged, this, [this, member, relayout](int value) {
      // QSpinBox sends valueChanged for setValue too. Without this test, ShowAll would start a
      // relayout and a repaint in the middle of filling the controls.
      if (showing_) return;
      *member = value;
      if (relayout) RelayoutRows();
      ApplyPreview();
      RepaintPreview();
    });
  };
  number(text_, T::kSpace, &text_->space, true);
  number(text_, T::kBetween, &text_->between, true);
  number(back_, B::kBorder, &back_->border, false);

  // activated is sent for a choice by the user and not for setCurrentIndex, so no showing_ test is
  // needed. The chosen index is stored as the style number.
  const auto style = [this](int id, int* member) {
    connect(grid_->Control<QComboBox>(id), &QComboBox::activated, this, [this, member](int index) {
      if (index < 0) return;
      *member = index;
      ApplyPreview();
      RepaintPreview();
    });
  };
  style(G::kHorizontalStyle, &grid_->horizontalStyle);
  style(G::kVerticalStyle, &grid_->verticalStyle);
}

void CVisualChannelDlg::OnInitDialog() {
  // The columns are inserted once, so a second call does not double them. Their order must match
  // the column numbers in itemText: column 8, for example, is the contact URL.
  if (preview_->GetColumnCount() == 0) {
    const int u = ColumnUnit();
    const struct {
      const wchar_t* heading;
      int width;
      int align;
    } columns[] = {{L"チャンネル名", 4 * u, 0},   {L"チャンネル詳細", 10 * u, 0}, {L"リスナー/リレー", 2 * u, 2},
                   {L"ビットレート", 2 * u, 1},   {L"配信時間", 2 * u, 1},       {L"タイプ", 2 * u, 0},
                   {L"ステータス", 2 * u, 0},     {L"フィルタ", 2 * u, 0},       {L"コンタクトURL", 7 * u, 0},
                   {L"トラックコンタクトURL", 7 * u, 0}, {L"YP", u, 2},          {L"YPURL", 7 * u, 0},
                   {L"ID", 7 * u, 0},             {L"TIP", 3 * u, 0}};
    int index = 0;
    for (const auto& c : columns) preview_->InsertColumn(index++, c.heading, c.align, c.width);
  }
  // A remembered index that no longer names a tab is ignored, and subTab then takes the tab really
  // shown: with five tabs, 7 leaves the current one and is replaced by its index.
  if (subTab >= 0 && subTab < tabs_->count()) tabs_->setCurrentIndex(subTab);
  subTab = tabs_->currentIndex();
  // Values out of range are replaced, not clamped: a space of 250 becomes 4, not 100. The gap
  // between rows may be negative, down to -100.
  if (text_->space < 0 || text_->space > 100) text_->space = 4;
  if (text_->between < -100 || text_->between > 100) text_->between = 0;
  grid_->horizontalStyle = ValidStyle(grid_->horizontalStyle);
  grid_->verticalStyle = ValidStyle(grid_->verticalStyle);
  ShowAll();
}

// The handlers of the other pages write each change into the members at once, so the background
// page alone is read back here.
void CVisualChannelDlg::OnDestroy() { back_->OnDestroy(); }

// Fills every control from the members, then rebuilds the preview. The order matters at the end:
// fonts and colours reach the list before RelayoutRows puts its rows back, and the repaint comes
// last.
void CVisualChannelDlg::ShowAll() {
  showing_ = true;
  text_->Control<QSpinBox>(T::kSpace)->setValue(text_->space);
  text_->Control<QSpinBox>(T::kBetween)->setValue(text_->between);
  text_->Control<QCheckBox>(T::kLink)->setChecked(text_->link != 0);
  text_->Control<QCheckBox>(T::kUnderline)->setChecked(text_->underline != 0);
  back_->Control<QCheckBox>(B::kGradient)->setChecked(back_->gradient != 0);
  back_->Control<QSpinBox>(B::kBorder)->setValue(back_->border);
  grid_->Control<QCheckBox>(G::kHorizontal)->setChecked(grid_->horizontal != 0);
  grid_->Control<QCheckBox>(G::kVertical)->setChecked(grid_->vertical != 0);
  grid_->Control<QComboBox>(G::kHorizontalStyle)->setCurrentIndex(ValidStyle(grid_->horizontalStyle));
  grid_->Control<QComboBox>(G::kVerticalStyle)->setCurrentIndex(ValidStyle(grid_->verticalStyle));
  select_->Control<QCheckBox>(S::kAlpha)->setChecked(select_->alpha != 0);
  select_->Control<QCheckBox>(S::kFocus)->setChecked(select_->focus != 0);
  select_->Control<QCheckBox>(S::kOwnText)->setChecked(select_->ownText != 0);
  select_->Control<QCheckBox>(S::kOwnBack)->setChecked(select_->ownBack != 0);
  // Cleared as soon as the controls are filled, so that the user's next change of a spin box is
  // stored again.
  showing_ = false;
  ShowColors();
  EnableDependents();
  ShowFonts();
  ApplyPreview();
  RelayoutRows();
  RepaintPreview();
}

// Refreshes all ten colour buttons, so a caller need not know which colour changed.
void CVisualChannelDlg::ShowColors() {
  SetColor(text_, T::kTextColor, text_->text);
  SetColor(text_, T::kLinkColor, text_->linkColor);
  SetColor(back_, B::kBackColor, back_->back);
  SetColor(back_, B::kWait, back_->wait);
  SetColor(back_, B::kConnect, back_->connect);
  SetColor(back_, B::kRun, back_->run);
  SetColor(grid_, G::kHorizontalColor, grid_->horizontalColor);
  SetColor(grid_, G::kVerticalColor, grid_->verticalColor);
  SetColor(select_, S::kTextColor, select_->text);
  SetColor(select_, S::kBackColor, select_->back);
}

// Disables the controls that have no effect while their check box is off. Their members keep their
// values, so switching the option on again brings back the earlier colour, style or border.
// Control<QWidget> is used because the widgets are of different kinds.
void CVisualChannelDlg::EnableDependents() {
  text_->Control<QWidget>(T::kLinkColor)->setEnabled(text_->link != 0);
  back_->Control<QWidget>(B::kBorder)->setEnabled(back_->gradient != 0);
  grid_->Control<QWidget>(G::kHorizontalStyle)->setEnabled(grid_->horizontal != 0);
  grid_->Control<QWidget>(G::kHorizontalColor)->setEnabled(grid_->horizontal != 0);
  grid_->Control<QWidget>(G::kVerticalStyle)->setEnabled(grid_->vertical != 0);
  grid_->Control<QWidget>(G::kVerticalColor)->setEnabled(grid_->vertical != 0);
  select_->Control<QWidget>(S::kTextColor)->setEnabled(select_->ownText != 0);
  select_->Control<QWidget>(S::kBackColor)->setEnabled(select_->ownBack != 0);
}

// Puts both fonts on the preview and their names in the two fields. It changes no member, so the
// handlers can call it whether or not a font was chosen.
void CVisualChannelDlg::ShowFonts() {
  preview_->setFont(FontOf(font_->listFont));
  // Setting the list font changes the header's, so the header takes its own again.
  preview_->header()->setFont(FontOf(font_->headerFont));
  ShowFaceName(*font_->Control<QLineEdit>(F::kListFace), font_->listFont);
  ShowFaceName(*font_->Control<QLineEdit>(F::kHeaderFace), font_->headerFont);
  preview_->RecalcLayout();
}

// Copies the members to the preview list, turning the 0/1 ints into bools. It does not lay the
// rows out again, so after a change of spacing RelayoutRows is needed as well.
void CVisualChannelDlg::ApplyPreview() {
  CTestListCtrl& p = *preview_;
  // A negative margin is raised to 0, while lineGap takes negative values as they are.
  p.verticalMargin = std::max(0, text_->space);
  p.lineGap = text_->between;
  p.textColor = text_->text;
  p.linkColoring = text_->link != 0;
  p.linkColor = text_->linkColor;
  p.underlineLinks = text_->underline != 0;
  p.gradient = back_->gradient != 0;
  p.SetGradientBorder(back_->border);
  p.backColor = back_->back;
  p.SetBkColor(back_->back);
  p.previewColors = {back_->wait, back_->connect, back_->run};
  p.SetHorizontalGrid(grid_->horizontal != 0, grid_->horizontalColor, grid_->horizontalStyle);
  p.SetVerticalGrid(grid_->vertical != 0, grid_->verticalColor, grid_->verticalStyle);
  p.blendSelection = select_->alpha != 0;
  p.focusRectangle = select_->focus != 0;
  p.ownSelectionText = select_->ownText != 0;
  p.selectionText = select_->text;
  p.ownSelectionBack = select_->ownBack != 0;
  p.selectionBack = select_->back;
}

// Empties the list, applies the spacing and fills it again, so that the rows are laid out with the
// new values. EnsureVisible comes first because there is no row 0 to go to once the count is 0.
void CVisualChannelDlg::RelayoutRows() {
  preview_->EnsureVisible(0);
  preview_->SetItemCountKeepScroll(0);
  // Set here as well as in ApplyPreview because the spin box handler calls this method before
  // ApplyPreview.
  preview_->verticalMargin = std::max(0, text_->space);
  preview_->lineGap = text_->between;
  preview_->RecalcLayout();
  preview_->SetItemCountKeepScroll(kPreviewRows);
}

// The rows are drawn on the viewport, so updating the list widget itself would not repaint them.
void CVisualChannelDlg::RepaintPreview() { preview_->viewport()->update(); }

// Finds the member behind a colour button; the pointer leads into a sub-page, so writing through
// it changes the setting itself. An id that is no colour button gives null. Two equal ids would
// not compile, as they would be duplicate case labels.
qvl::COLORREF* CVisualChannelDlg::ColorOf(int id) {
  switch (id) {
    case T::kTextColor: return &text_->text;
    case T::kLinkColor: return &text_->linkColor;
    case B::kBackColor: return &back_->back;
    case B::kWait: return &back_->wait;
    case B::kConnect: return &back_->connect;
    case B::kRun: return &back_->run;
    case G::kHorizontalColor: return &grid_->horizontalColor;
    case G::kVerticalColor: return &grid_->verticalColor;
    case S::kTextColor: return &select_->text;
    case S::kBackColor: return &select_->back;
    default: return nullptr;
  }
}

// The chooser starts from the current colour. If it returns nothing, the member, the buttons and
// the preview stay as they are.
void CVisualChannelDlg::OnColor(int id) {
  qvl::COLORREF* member = ColorOf(id);
  if (!member) return;
  if (auto colour = ChooseColor(this, *member)) {
    *member = *colour;
    ShowColors();
    ApplyPreview();
    RepaintPreview();
  }
}

void CVisualChannelDlg::OnListFont() {
  if (auto chosen = ChooseFont(this, font_->listFont)) {
    font_->listFont = *chosen;
    // Back to the first row before the font changes, as RelayoutRows does before a change of
    // spacing.
    preview_->EnsureVisible(0);
    ShowFonts();
    RepaintPreview();
  }
}

void CVisualChannelDlg::OnHeaderFont() {
  if (auto chosen = ChooseFont(this, font_->headerFont)) font_->headerFont = *chosen;
  // Runs without a new choice too, and then sets the same fonts again.
  ShowFonts();
}

// defaultFont has to be set by the owner beforehand; otherwise this stores a default-constructed
// FontSetting.
void CVisualChannelDlg::OnListFontDefault() {
  font_->listFont = defaultFont;
  ShowFonts();
  RepaintPreview();
}

void CVisualChannelDlg::OnHeaderFontDefault() {
  font_->headerFont = defaultFont;
  ShowFonts();
}

// Resets spacing, colours, gradient, grid and selection, but leaves the two fonts alone; they have
// their own default buttons. By kGridStyles, the horizontal lines become solid (0) and the
// vertical ones dotted (2).
void CVisualChannelDlg::OnDefault() {
  text_->space = 4;
  text_->between = 2;
  text_->text = RGB(0, 0, 0);
  text_->link = 1;
  text_->underline = 0;
  text_->linkColor = RGB(0, 0, 255);
  back_->gradient = 1;
  back_->border = 50;
  back_->back = RGB(255, 255, 255);
  back_->wait = RGB(255, 191, 191);
  back_->connect = RGB(255, 255, 127);
  back_->run = RGB(191, 191, 255);
  grid_->horizontal = 1;
  grid_->horizontalStyle = 0;
  grid_->horizontalColor = RGB(191, 191, 191);
  grid_->vertical = 1;
  grid_->verticalStyle = 2;
  grid_->verticalColor = RGB(191, 191, 191);
  select_->alpha = 1;
  select_->focus = 1;
  select_->ownText = 0;
  // The own selection colours are off here, but they still take the system's colours, so switching
  // them on later starts from what the system uses.
  select_->text = highlightText;
  select_->ownBack = 0;
  select_->back = highlight;
  ShowAll();
}

// Changes colours and nothing else: spacing, check boxes, line styles, fonts and the selection
// colours stay as the user set them. The values are the same as in OnDefault.
void CVisualChannelDlg::OnWhite() {
  text_->text = RGB(0, 0, 0);
  text_->linkColor = RGB(0, 0, 255);
  back_->back = RGB(255, 255, 255);
  back_->wait = RGB(255, 191, 191);
  back_->connect = RGB(255, 255, 127);
  back_->run = RGB(191, 191, 255);
  grid_->horizontalColor = grid_->verticalColor = RGB(191, 191, 191);
  ShowAll();
}

// The dark counterpart of OnWhite, setting the same members: white text on black, with darker row
// and grid colours. ShowAll then brings the buttons and the preview into line.
void CVisualChannelDlg::OnBlack() {
  text_->text = RGB(255, 255, 255);
  text_->linkColor = RGB(255, 127, 0);
  back_->back = RGB(0, 0, 0);
  back_->wait = RGB(191, 63, 63);
  back_->connect = RGB(191, 191, 0);
  back_->run = RGB(63, 63, 191);
  grid_->horizontalColor = grid_->verticalColor = RGB(63, 63, 63);
  ShowAll();
}
