/*
 * Shows PropertyItem rows in a two-column tree with a description label below, and passes the
 * user's changes on to one callback. Rows make their own editors once they are attached, and
 * report back through NotifyChanged, which refreshes the description and calls the owner. The name
 * column follows its contents until a width is chosen, by code or by dragging; a flag tells the
 * grid's own resizing from the user's. The pickers behind the rows' buttons are shared by all
 * grids of the process.
 */
#include "platform/ui/PropertyGrid.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/LogFont.h"
#include "platform/ui/OpenFileDialog.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/PropertyItem.h"

namespace qvl::ui {

namespace {

// Each picker gives no value when its dialog is cancelled, which the rows take as "leave
// everything as it is".
PropertyGrid::Pickers StandardPickers() {
  PropertyGrid::Pickers p;
  p.color = [](QWidget* parent, COLORREF current) -> std::optional<COLORREF> {
    const QColor initial(GetRValue(current), GetGValue(current), GetBValue(current));
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid()) return std::nullopt;
    return RGB(static_cast<BYTE>(chosen.red()), static_cast<BYTE>(chosen.green()), static_cast<BYTE>(chosen.blue()));
  };
  p.font = [](QWidget* parent, const LOGFONTW& current) -> std::optional<LOGFONTW> {
    bool ok = false;
    const int dpi = parent ? parent->logicalDpiY() : 96;
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(current, -current.lfHeight, QFont()), parent);
    if (!ok) return std::nullopt;
    // The font is converted back with the parent's resolution, or 96 when there is none to ask.
    // The character set is carried over from the current font, not taken from the chosen one.
    LOGFONTW result = FromQFont(chosen, dpi > 0 ? dpi : 96);
    result.lfCharSet = current.lfCharSet;
    return result;
  };
  // The default extension, the last argument, is not used by the standard dialog.
  p.file = [](QWidget* parent, const std::wstring& current, const std::wstring& filter, const std::wstring&) {
    return ChooseOpenFile(parent, filter, current);
  };
  p.folder = [](QWidget* parent, const std::wstring& current, const std::wstring& title) -> std::optional<std::wstring> {
    const QString chosen = QFileDialog::getExistingDirectory(parent, ToQString(title), ToQString(current));
    if (chosen.isEmpty()) return std::nullopt;
    return FromQString(chosen);
  };
  return p;
}

PropertyGrid::Pickers& CurrentPickers() {
  static PropertyGrid::Pickers pickers = StandardPickers();
  return pickers;
}

}  // namespace

void PropertyGrid::SetPickers(Pickers pickers) {
  // Built afresh, so an empty member brings back the standard dialog even where an earlier call
  // had replaced it. No member is left empty, which lets the rows call them without a check.
  const Pickers standard = StandardPickers();
  CurrentPickers() = Pickers{pickers.color ? pickers.color : standard.color, pickers.font ? pickers.font : standard.font,
                             pickers.file ? pickers.file : standard.file, pickers.folder ? pickers.folder : standard.folder};
}

const PropertyGrid::Pickers& PropertyGrid::GetPickers() { return CurrentPickers(); }

PropertyGrid::PropertyGrid(QWidget* parent)
    : QWidget(parent), tree_(new QTreeWidget(this)), description_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->header()->setStretchLastSection(true);
  // Done before sectionResized is connected, so that this first width does not count as a chosen
  // one.
  tree_->header()->resizeSection(0, 200);
  QObject::connect(tree_->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (section == 0 && !fitting_) chosenWidth_ = size;
  });
  layout->addWidget(tree_, 1);
  description_->setTextFormat(Qt::PlainText);
  description_->setWordWrap(true);
  // It wraps to the width the grid has; it asks for none.
  description_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  description_->setFrameShape(QFrame::StyledPanel);
  description_->setMinimumHeight(fontMetrics().height() * 3 + 8);
  layout->addWidget(description_);

  // The casts here and below need every row of the tree to be a PropertyItem.
  QObject::connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
    ShowDescription(static_cast<PropertyItem*>(current));
  });
  // The name column's box of a name-check row.
  QObject::connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
    auto* item = static_cast<PropertyItem*>(row);
    // itemChanged also fires when a row redraws its own name, tick or colour; refreshing_ marks
    // those changes, and they must not reach the owner as the user's.
    if (column != 0 || !item->HasNameCheck() || item->refreshing_) return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    if (ticked != item->Check()) {
      item->SetCheck(ticked);
      NotifyChanged(item);
    }
  });
}

void PropertyGrid::AddProperty(PropertyItem* item) {
  if (!item) return;
  // The row must be in the tree before Attach, since its editor can only be placed in a tree; the
  // tree owns the row from here on.
  tree_->addTopLevelItem(item);
  item->Attach(this);
  item->setExpanded(true);
}

namespace {
// Looks at the row itself, then at its children in order, so the first match from the top wins
// where several rows carry the same data.
PropertyItem* FindIn(QTreeWidgetItem* row, int data) {
  auto* item = static_cast<PropertyItem*>(row);
  if (item->Data() == data) return item;
  for (int i = 0; i < row->childCount(); ++i) {
    if (PropertyItem* found = FindIn(row->child(i), data)) return found;
  }
  return nullptr;
}
}  // namespace

PropertyItem* PropertyGrid::FindItemByData(int data) const {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    if (PropertyItem* found = FindIn(tree_->topLevelItem(i), data)) return found;
  }
  return nullptr;
}

int PropertyGrid::TopLevelCount() const { return tree_->topLevelItemCount(); }

PropertyItem* PropertyGrid::TopLevelItem(int index) const {
  return static_cast<PropertyItem*>(tree_->topLevelItem(index));
}

void PropertyGrid::SetBoolLabels(const std::wstring& on, const std::wstring& off) {
  // The labels are read when a bool row refreshes its editor, so set them before adding rows to
  // have them shown from the start.
  on_ = on;
  off_ = off;
}

void PropertyGrid::SetDescriptionVisible(bool visible) { description_->setVisible(visible); }

// Tells whether the description was hidden on purpose; isVisible would also be false while the
// grid itself is not yet shown.
bool PropertyGrid::IsDescriptionVisible() const { return !description_->isHidden(); }

std::wstring PropertyGrid::DescriptionText() const { return FromQString(description_->text()); }

int PropertyGrid::NameColumnWidth() const { return tree_->header()->sectionSize(0); }

void PropertyGrid::SetNameColumnWidth(int width) {
  // A negative width is ignored, as -1 stands for "none chosen".
  if (width < 0) return;
  // Recorded here too, because the header sends no signal when the column already has this width.
  chosenWidth_ = width;
  tree_->header()->resizeSection(0, width);
}

namespace {

// An edit as wide as its text, at least ten digits, at most some forty-eight letters (a longer
// value, a path, scrolls in its edit).
int EditWidth(const QLineEdit& edit) {
  const QFontMetrics metrics(edit.font());
  const int letter = metrics.horizontalAdvance(QLatin1Char('x'));
  // What an edit has round its text: its standard size less the seventeen letters it holds.
  const int around = edit.sizeHint().width() - 17 * letter;
  const int text = std::max(metrics.horizontalAdvance(edit.text()), metrics.horizontalAdvance(QStringLiteral("0000000000")));
  // With letters 7 wide the text part ends at 336, however long the value; the 4 extra leave a
  // little room beyond the text.
  return around + std::min(text + 4, 48 * letter);
}

}  // namespace

int PropertyGrid::NamesWidth() const {
  // Called through the base class because QTreeView makes this function protected. A negative
  // answer, as for an empty tree, counts as 0.
  return std::max(0, static_cast<const QAbstractItemView*>(tree_)->sizeHintForColumn(0));
}

int PropertyGrid::ValuesWidth() const {
  int width = 0;
  // Walks all rows, those in collapsed groups too, so opening a group does not call for more
  // width.
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    const QWidget* editor = static_cast<PropertyItem*>(*it)->Editor();
    if (!editor) continue;
    int need = editor->sizeHint().width();
    if (auto* edit = qobject_cast<const QLineEdit*>(editor)) {
      need = EditWidth(*edit);
    } else if (auto* inner = editor->findChild<QLineEdit*>()) {
      // An edit with its browse button.
      need = need - inner->sizeHint().width() + EditWidth(*inner);
    }
    width = std::max(width, need);
  }
  return width;
}

QSize PropertyGrid::sizeHint() const {
  const QSize laidOut = QWidget::sizeHint();
  const int names = chosenWidth_ >= 0 ? chosenWidth_ : NamesWidth();
  const int bar = tree_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree_);
  // Room for the scroll bar is counted even when none shows. With a frame of 1, names of 120,
  // values of 180 and a bar of 16 the tree asks for 318; the layout's own width wins if larger.
  return {std::max(laidOut.width(), 2 * tree_->frameWidth() + names + ValuesWidth() + bar), laidOut.height()};
}

void PropertyGrid::FitNameColumn() {
  if (chosenWidth_ >= 0) return;
  // Without the flag the resize would be recorded as the user's choice, and the column would never
  // be fitted again.
  fitting_ = true;
  tree_->header()->resizeSection(0, NamesWidth());
  fitting_ = false;
}

void PropertyGrid::showEvent(QShowEvent* event) {
  FitNameColumn();
  QWidget::showEvent(event);
}

void PropertyGrid::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A hidden grid needs nothing here, since showing it fits the column anyway.
  if (event->type() == QEvent::FontChange && isVisible()) FitNameColumn();
}

void PropertyGrid::SetCurrentItem(PropertyItem* item) { tree_->setCurrentItem(item); }

PropertyItem* PropertyGrid::CurrentItem() const { return static_cast<PropertyItem*>(tree_->currentItem()); }

void PropertyGrid::NotifyChanged(PropertyItem* item) {
  // Only the current row's text is on display, so a change in another row leaves the description
  // alone.
  if (tree_->currentItem() == item) ShowDescription(item);
  if (onPropertyChanged) onPropertyChanged(item);
}

void PropertyGrid::ShowDescription(PropertyItem* item) {
  if (!item) {
    description_->clear();
    return;
  }
  // Descriptions carry Windows line ends.
  std::wstring text = item->Name();
  if (!item->Description().empty()) text += L"\n" + item->Description();
  QString shown = ToQString(text);
  shown.remove(QLatin1Char('\r'));
  description_->setText(shown);
}

}  // namespace qvl::ui
