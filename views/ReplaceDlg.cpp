/*
 * Lays out the rule list with its buttons and edit boxes and keeps the two in step. A selection
 * change or a button command runs ShowSelection, which copies the chosen rule into the boxes;
 * typing goes the other way, through VisitSelected into the rule and then its list row. The
 * filling_ flag separates the two directions, so filling the boxes is not taken for typing. The
 * pattern takes a detour through OnPatternChanged, which compiles it before storing it.
 */
#include "views/ReplaceDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/TemplateListCtrl.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/PlainText.h"

using qvl::ui::FromQString;
using qvl::ui::ToQString;

namespace {
constexpr const wchar_t* kBadPattern = L"正規表現が正しくないため保存していません: ";
}

// list_ works on the caller's vector through a pointer, so the vector must outlive this page.
CReplaceDlg::CReplaceDlg(std::vector<utl::ReplaceElement>& rules, ResetFunction reset, QWidget* parent)
    : QWidget(parent), list_(&rules), reset_(std::move(reset)) {
  listCtrl_ = new CTemplateListCtrl(list_, true, this);
  desc_ = new QLineEdit(this);
  regex_ = new QLineEdit(this);
  format_ = new QLineEdit(this);
  icase_ = new QCheckBox(QStringLiteral("正規表現で大小文字を区別しない"), this);
  patternError_ = new QLabel(this);
  // The message carries text from the regex library, which must not be interpreted as rich text.
  patternError_->setTextFormat(Qt::PlainText);
  patternError_->setWordWrap(true);
  patternError_->hide();
  add_ = new QPushButton(QStringLiteral("追加"), this);
  duplicate_ = new QPushButton(QStringLiteral("複製"), this);
  delete_ = new QPushButton(QStringLiteral("削除"), this);
  up_ = new QPushButton(QStringLiteral("↑"), this);
  down_ = new QPushButton(QStringLiteral("↓"), this);
  default_ = new QPushButton(QStringLiteral("すべてデフォルト"), this);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add_, duplicate_, delete_, up_, down_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(default_);
  auto* edits = new QGridLayout;
  edits->addWidget(new QLabel(QStringLiteral("説明"), this), 0, 0);
  edits->addWidget(desc_, 0, 1, 1, 2);
  edits->addWidget(new QLabel(QStringLiteral("正規表現"), this), 1, 0);
  edits->addWidget(regex_, 1, 1, 1, 2);
  edits->addWidget(patternError_, 2, 1, 1, 2);
  edits->addWidget(new QLabel(QStringLiteral("置換規則"), this), 3, 0);
  edits->addWidget(format_, 3, 1);
  edits->addWidget(new QLabel(QStringLiteral("$1、$2、...: 部分文字列\n$&: 全体の部分文字列"), this), 3, 2);
  edits->addWidget(icase_, 4, 1, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(listCtrl_, 1);
  layout->addLayout(buttons);
  layout->addLayout(edits);

  listCtrl_->onSelectionChanged = [this](int) { ShowSelection(); };
  connect(add_, &QPushButton::clicked, this, [this] { Edit(&CTemplateListCtrl::AddItem); });
  connect(duplicate_, &QPushButton::clicked, this, [this] { Edit(&CTemplateListCtrl::DuplicateSelected); });
  connect(delete_, &QPushButton::clicked, this, [this] { Edit(&CTemplateListCtrl::DeleteSelected); });
  connect(up_, &QPushButton::clicked, this, [this] { Edit(&CTemplateListCtrl::MoveSelectedUp); });
  connect(down_, &QPushButton::clicked, this, [this] { Edit(&CTemplateListCtrl::MoveSelectedDown); });
  connect(default_, &QPushButton::clicked, this, [this] { OnDefault(); });
  connect(desc_, &QLineEdit::textChanged, this,
          [this] { VisitSelected([this](utl::ReplaceElement& r) { r.desc = FromQString(desc_->text()); }); });
  connect(format_, &QLineEdit::textChanged, this,
          [this] { VisitSelected([this](utl::ReplaceElement& r) { r.format = FromQString(format_->text()); }); });
  connect(regex_, &QLineEdit::textChanged, this, [this] { OnPatternChanged(); });
  // clicked fires for the user's own clicks and not for setChecked, unlike textChanged on the line
  // edits. The flag is stored first, then the pattern is compiled again, because the flag is part
  // of how it compiles and the error label must reflect the new combination.
  connect(icase_, &QCheckBox::clicked, this, [this] {
    VisitSelected([this](utl::ReplaceElement& r) { r.icase = icase_->isChecked(); });
    OnPatternChanged();
  });
  // Comes last because it fills the edits and sets the list columns, so the widgets must exist.
  OnInitDialog();
}

CReplaceDlg::~CReplaceDlg() = default;

void CReplaceDlg::OnInitDialog() {
  // Dialog units are derived from the font, so the column widths follow its size.
  const qvl::ui::DialogUnits units(font());
  const int narrow = units.X(18), wide = units.X(70);
  listCtrl_->SetColumns({{L"", narrow}, {L"説明", wide}, {L"正規表現", wide}, {L"置換規則", wide}, {L"大小文字区別なし", narrow}});
  ShowSelection();
}

// op is one of the list control's commands. The boxes are refilled afterwards even if the selected
// index stayed the same, since another rule may now be at that index.
void CReplaceDlg::Edit(void (CTemplateListCtrl::*op)()) {
  (listCtrl_->*op)();
  ShowSelection();
}

void CReplaceDlg::ShowSelection() {
  // setText emits textChanged at once. Without the flag, each box filled below would run its
  // handler and write back into the rule while the page is still being filled.
  filling_ = true;
  patternError_->hide();
  // Visit returns false when no rule is selected, for example in an empty list; the boxes are then
  // cleared and disabled, so there is nothing to type into.
  const bool shown = list_.Visit(listCtrl_->Selected(), [this](utl::ReplaceElement& r) {
    for (QWidget* w : std::initializer_list<QWidget*>{desc_, regex_, format_, icase_}) w->setEnabled(true);
    desc_->setText(ToQString(r.desc));
    regex_->setText(ToQString(r.regex));
    format_->setText(ToQString(r.format));
    icase_->setChecked(r.icase);
  });
  if (!shown) {
    for (QLineEdit* e : {desc_, regex_, format_}) {
      e->clear();
      e->setEnabled(false);
    }
    icase_->setChecked(false);
    icase_->setEnabled(false);
  }
  filling_ = false;
}

void CReplaceDlg::VisitSelected(const std::function<void(utl::ReplaceElement&)>& visit) {
  if (filling_) return;
  const int row = listCtrl_->Selected();
  // The row is redrawn only after a successful visit; with no valid row the edit is dropped.
  if (list_.Visit(row, visit)) listCtrl_->RedrawRow(row);
}

void CReplaceDlg::OnPatternChanged() {
  if (filling_) return;
  const std::wstring pattern = FromQString(regex_->text());
  std::wstring error;
  // Typing "(a)" passes through "(" and "(a", which do not compile: the label appears and the rule
  // keeps its earlier pattern. The closing parenthesis makes it compile, the label goes and "(a)"
  // is stored.
  if (!utl::ReplaceElementList::CheckPattern(pattern, icase_->isChecked(), error)) {
    qvl::ui::SetPlainLabel(*patternError_, kBadPattern + error);
    patternError_->show();
    return;
  }
  patternError_->hide();
  VisitSelected([&pattern](utl::ReplaceElement& r) { r.regex = pattern; });
}

void CReplaceDlg::OnDefault() {
  // The reset function may be empty, in which case the rules stay as they are and only the
  // selection is reset.
  if (reset_) reset_(list_);
  listCtrl_->ResetToFirst();
  ShowSelection();
}
