/*
 * Edits a vector of links through a list control and two text fields that show the selected row.
 * Selecting a row fills the fields through ShowSelection, and typing in a field goes back through
 * OnTextChanged into the same link and redraws its row. The filling_ flag separates the two
 * directions, and the first show event does the set-up, when the caller has had the chance to fill
 * links.
 */
#include "views/FavoriteDlg.h"

#include <QDialogButtonBox>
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

// Supplies the text of a cell; a column other than title and address gives an empty string.
std::wstring CFavoriteDlg::List::GetItemText(const bbs::Link& link, int column) const {
  if (column == 0) return link.title;
  if (column == 1) return link.url;
  return {};
}

CFavoriteDlg::CFavoriteDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("お気に入り編集"));
  listCtrl_ = new CTemplateListCtrl(list_, false, this);
  title_ = new QLineEdit(this);
  url_ = new QLineEdit(this);
  add_ = new QPushButton(QStringLiteral("追加"), this);
  delete_ = new QPushButton(QStringLiteral("削除"), this);
  up_ = new QPushButton(QStringLiteral("↑"), this);
  down_ = new QPushButton(QStringLiteral("↓"), this);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus would
  // become the button that Enter presses.
  for (QPushButton* b : buttons->findChildren<QPushButton*>()) b->setAutoDefault(false);
  for (QPushButton* b : {add_, delete_, up_, down_}) b->setAutoDefault(false);

  auto* rowButtons = new QHBoxLayout;
  for (QPushButton* b : {add_, delete_, up_, down_}) rowButtons->addWidget(b);
  rowButtons->addStretch();
  auto* edits = new QGridLayout;
  edits->addWidget(new QLabel(QStringLiteral("タイトル"), this), 0, 0);
  edits->addWidget(title_, 0, 1);
  edits->addWidget(new QLabel(QStringLiteral("URL"), this), 1, 0);
  edits->addWidget(url_, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listCtrl_, 1);
  layout->addLayout(rowButtons);
  layout->addLayout(edits);
  layout->addWidget(buttons);

  listCtrl_->onSelectionChanged = [this](int row) { ShowSelection(row); };
  connect(add_, &QPushButton::clicked, this, [this] { listCtrl_->AddItem(); });
  connect(delete_, &QPushButton::clicked, this, [this] {
    listCtrl_->DeleteSelected();
    // The fields are refilled from whatever is selected after the deletion, so they do not go on
    // showing the deleted link.
    ShowSelection(listCtrl_->Selected());
  });
  connect(up_, &QPushButton::clicked, this, [this] { listCtrl_->MoveSelectedUp(); });
  connect(down_, &QPushButton::clicked, this, [this] { listCtrl_->MoveSelectedDown(); });
  connect(title_, &QLineEdit::textChanged, this, [this] { OnTextChanged(true); });
  connect(url_, &QLineEdit::textChanged, this, [this] { OnTextChanged(false); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CFavoriteDlg::~CFavoriteDlg() = default;

void CFavoriteDlg::showEvent(QShowEvent* event) {
  // A dialog can be shown more than once; the columns, size and selection are set up the first
  // time only.
  if (!initialised_) OnInitDialog();
  QDialog::showEvent(event);
}

void CFavoriteDlg::OnInitDialog() {
  initialised_ = true;
  // Sizes are given in dialog units of the current font, so the columns and the window grow with
  // it.
  const qvl::ui::DialogUnits units(font());
  listCtrl_->SetColumns({{L"タイトル", units.X(120)}, {L"URL", units.X(150)}});
  resize(units.X(300), units.Y(200));
  listCtrl_->ResetToFirst();
  // With no row selected the fields show row 0; with no links at all they get -1, which clears and
  // disables them.
  ShowSelection(listCtrl_->Selected() < 0 ? (links.empty() ? -1 : 0) : listCtrl_->Selected());
}

void CFavoriteDlg::ShowSelection(int index) {
  // clear and setText emit textChanged at once. Without the flag, filling the fields would run
  // OnTextChanged and write to the selected link while the row is only being displayed.
  filling_ = true;
  if (links.empty() || index < 0) {
    title_->clear();
    url_->clear();
    title_->setEnabled(false);
    url_->setEnabled(false);
  } else if (index < static_cast<int>(links.size())) {
    const bbs::Link& link = links[static_cast<std::size_t>(index)];
    title_->setEnabled(true);
    url_->setEnabled(true);
    title_->setText(ToQString(link.title));
    url_->setText(ToQString(link.url));
  }
  filling_ = false;
}

void CFavoriteDlg::OnTextChanged(bool title) {
  if (filling_) return;
  const int row = listCtrl_->Selected();
  // The selection can be -1 or lie past the end of links, and neither may be used as an index.
  if (row < 0 || row >= static_cast<int>(links.size())) return;
  bbs::Link& link = links[static_cast<std::size_t>(row)];
  (title ? link.title : link.url) = FromQString((title ? title_ : url_)->text());
  // The row takes its text from the link through GetItemText, so a redraw is enough to show the
  // change.
  listCtrl_->RedrawRow(row);
}
