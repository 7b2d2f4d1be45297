/*
 * Ties a list control to buttons and number boxes that work on its selected row. A selection
 * change, a button or a sort ends in UpdateEdit, which reads the row through the fields' get
 * callbacks; a user's change in a box goes the other way through set and redraws the row. The flag
 * updating_ keeps the first path from setting off the second. Fields and boxes are parallel
 * vectors, so they must grow together.
 */
#include "player/options/ListEditSide.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

CListEditSide::CListEditSide(utl::ITemplateList& list, bool checkColumn, QWidget* parent)
    : widget_(new QWidget(parent)), layout_(new QGridLayout(widget_)) {
  list_ = new CTemplateListCtrl(list, checkColumn, widget_);
  buttons_ = new QWidget(widget_);
  new QHBoxLayout(buttons_);
  layout_->addWidget(list_, 0, 0);
  layout_->addWidget(buttons_, 1, 0);
  list_->onSelectionChanged = [this](int) { UpdateEdit(); };
}

CListEditSide::~CListEditSide() {
  // The callbacks capture this, while the widgets belong to the parent and may live longer. The Qt
  // connections were all made with widget_ as receiver, so cutting the links to it is enough.
  list_->onSelectionChanged = nullptr;
  QObject::disconnect(list_->horizontalHeader(), nullptr, widget_, nullptr);
  for (QSpinBox* box : boxes_) QObject::disconnect(box, nullptr, widget_, nullptr);
  for (QObject* child : buttons_->children()) QObject::disconnect(child, nullptr, widget_, nullptr);
}

QPushButton* CListEditSide::AddButton(const QString& text, std::function<void()> action) {
  auto* button = new QPushButton(text, buttons_);
  // As wide as its caption, not the style's standard width: a row of them fits beside another.
  QStyleOptionButton option;
  option.initFrom(button);
  const QStyle* style = button->style();
  const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
                      2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
  const QFontMetrics metrics(button->font());
  // The smaller width wins: with a size hint of 80 pixels and a caption that needs 46, the button
  // becomes 46 wide.
  button->setFixedWidth(std::min(button->sizeHint().width(),
                                 metrics.size(Qt::TextShowMnemonic, text).width() + margins + 2 * metrics.averageCharWidth()));
  buttons_->layout()->addWidget(button);
  QObject::connect(button, &QPushButton::clicked, widget_, [this, action = std::move(action)] {
    // The action may change the entries or the selection, so the boxes are read again after it.
    action();
    UpdateEdit();
  });
  return button;
}

void CListEditSide::AddRowButtons(bool addRemove) {
  if (addRemove) {
    AddButton(QStringLiteral("追加"), [this] { list_->AddItem(); });
    AddButton(QStringLiteral("削除"), [this] { list_->DeleteSelected(); });
  }
  AddButton(QStringLiteral("↑"), [this] { list_->MoveSelectedUp(); });
  AddButton(QStringLiteral("↓"), [this] { list_->MoveSelectedDown(); });
}

void CListEditSide::AddField(Field field) {
  auto* box = new QSpinBox(widget_);
  // The range is set before the connection is made: raising the minimum can change the value, and
  // that must not reach set.
  box->setRange(field.minimum, field.maximum);
  box->setAlignment(Qt::AlignRight);
  box->setGroupSeparatorShown(false);
  // Taken before the push_back calls below, so it is this field's place in both vectors. Grid rows
  // 0 and 1 hold the list and buttons; the first field lands in row 2.
  const int index = static_cast<int>(boxes_.size());
  auto* row = new QFormLayout;
  row->addRow(field.label, box);
  layout_->addLayout(row, 2 + index, 0);
  QObject::connect(box, &QSpinBox::valueChanged, widget_, [this, index](int value) {
    if (updating_) return;
    // What the box holds is its bounded value, never the raw text.
    const int selected = list_->Selected();
    if (selected < 0 || selected >= list_->RowCount()) return;
    fields_[static_cast<std::size_t>(index)].set(selected, value);
    list_->RedrawRow(selected);
  });
  fields_.push_back(std::move(field));
  boxes_.push_back(box);
}

void CListEditSide::OnHeaderClick(std::function<void(int column)> sort) {
  list_->horizontalHeader()->setSectionsClickable(true);
  QObject::connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, widget_,
                   [this, sort = std::move(sort)](int column) {
                     sort(column);
                     Reordered();
                   });
}

void CListEditSide::UpdateEdit() {
  const int selected = list_->Selected();
  const bool valid = selected >= 0 && selected < list_->RowCount();
  // setValue emits valueChanged and bounds the value. Without the flag, an entry of 5 shown in a
  // box that starts at 10 would be overwritten with 10 just by being selected.
  updating_ = true;
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i]->setEnabled(valid);
    boxes_[i]->setValue(valid ? fields_[i].get(selected) : fields_[i].fallback);
  }
  updating_ = false;
}

void CListEditSide::ResetToFirst() {
  list_->ResetToFirst();
  UpdateEdit();
}

void CListEditSide::Reordered() {
  // The selected index may now hold a different entry, so the boxes are filled again as well as
  // the rows.
  list_->Refresh();
  list_->viewport()->update();
  UpdateEdit();
}
