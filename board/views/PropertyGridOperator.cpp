/*
 * Builds rows in a two-column tree, each with an editor widget bound by pointer to a variable of
 * the caller. Load copies the variables into the editors and Store copies the editors back; in
 * between, edits stay in the widgets and in the item's own font and colour. The Add methods share
 * Append, which creates the row and the record, and then set the target and the editor for their
 * kind. That kind decides how Load and Store cast the untyped target, so the two must agree. The
 * bound variables have to stay at the same address for as long as Load or Store may run.
 */
#include "board/views/PropertyGridOperator.h"

#include <algorithm>
#include <cstring>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

#include "platform/ui/PlainText.h"

using qvl::COLORREF;
using qvl::LOGFONTW;
using qvl::ui::FromQString;
using qvl::ui::ToQString;

namespace {

// Reads up to the terminator, so lfFaceName must be null-terminated; code that fills it keeps the
// last element zero.
QString FaceName(const LOGFONTW& font) {
  return QString::fromUtf16(font.lfFaceName, static_cast<qsizetype>(std::char_traits<char16_t>::length(font.lfFaceName)));
}

QColor ToQColor(COLORREF c) { return QColor(qvl::GetRValue(c), qvl::GetGValue(c), qvl::GetBValue(c)); }

}  // namespace

CPropertyGridOperator::CPropertyGridOperator(QTreeWidget& grid) : grid_(grid) {
  grid_.setColumnCount(2);
  grid_.setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  grid_.setRootIsDecorated(true);
  grid_.setSelectionMode(QAbstractItemView::SingleSelection);
}

CPropertyGridOperator::~CPropertyGridOperator() = default;

QTreeWidgetItem* CPropertyGridOperator::AddGroup(const std::wstring& label) {
  auto* group = new QTreeWidgetItem(&grid_, {ToQString(label)});
  // The title takes up both columns because a group has no value of its own.
  group->setFirstColumnSpanned(true);
  group->setExpanded(true);
  QFont bold = grid_.font();
  bold.setBold(true);
  group->setFont(0, bold);
  return group;
}

// Common start of the Add methods. A null group puts the row at the top level of the tree. The
// returned reference stays valid while more items are added, because the vector holds pointers to
// items that are allocated separately; the signal handlers and the dependents rely on this.
CPropertyGridOperator::Item& CPropertyGridOperator::Append(Item::Kind kind, QTreeWidgetItem* group,
                                                           const std::wstring& label, const std::wstring& description) {
  auto item = std::make_unique<Item>();
  item->kind = kind;
  item->description = description;
  item->row = group ? new QTreeWidgetItem(group, {ToQString(label)}) : new QTreeWidgetItem(&grid_, {ToQString(label)});
  item->row->setToolTip(0, qvl::ui::ToolTipText(description));
  if (group) group->setExpanded(true);
  items_.push_back(std::move(item));
  return *items_.back();
}

CPropertyGridOperator::Item& CPropertyGridOperator::AddOptions(QTreeWidgetItem* group, const std::wstring& label,
                                                               std::wstring& value,
                                                               const std::vector<std::wstring>& options,
                                                               const std::wstring& description) {
  Item& item = Append(Item::Kind::Options, group, label, description);
  // Keeps the address of the caller's string, not a copy; Store writes through it.
  item.target = &value;
  item.combo = new QComboBox;
  item.combo->setEditable(false);
  for (const auto& option : options) item.combo->addItem(ToQString(option));
  // The tree takes ownership of the editor, so the item's widget pointers are plain observers.
  grid_.setItemWidget(item.row, 1, item.combo);
  return item;
}

CPropertyGridOperator::Item& CPropertyGridOperator::AddFont(QTreeWidgetItem* group, const std::wstring& label,
                                                            LOGFONTW& value, const std::wstring& description) {
  Item& item = Append(Item::Kind::Font, group, label, description);
  item.target = &value;
  item.button = new QPushButton;
  item.button->setFlat(true);
  // The handler captures a pointer to the heap record, which does not move when items_ grows.
  // Capturing the local reference by reference would be less clear about that.
  Item* raw = &item;
  QObject::connect(item.button, &QPushButton::clicked, item.button, [this, raw] {
    // Works on a copy, so cancelling changes nothing, and fields that the chooser does not touch,
    // such as the weight, keep their values.
    LOGFONTW chosen = raw->font;
    bool ok = false;
    if (chooseFont) {
      ok = chooseFont(chosen);
    } else {
      QFont initial(FaceName(chosen));
      // The sign of lfHeight tells character height from cell height, and Qt wants a positive
      // pixel size. With a height of 0 the size of the initial font is left at Qt's default.
      if (chosen.lfHeight != 0) initial.setPixelSize(std::abs(static_cast<int>(chosen.lfHeight)));
      const QFont f = QFontDialog::getFont(&ok, initial, &grid_, {}, QFontDialog::ScalableFonts | QFontDialog::NonScalableFonts);
      if (ok) {
        const std::u16string face = f.family().toStdU16String();
        // Clearing the whole array first and copying at most LF_FACESIZE - 1 units leaves a
        // terminator even when the name is cut.
        std::memset(chosen.lfFaceName, 0, sizeof chosen.lfFaceName);
        std::copy_n(face.begin(), std::min<std::size_t>(face.size(), qvl::LF_FACESIZE - 1), chosen.lfFaceName);
        // Negative marks a character height in LOGFONT terms, the same form that SetFont shows
        // without its sign.
        chosen.lfHeight = -QFontInfo(f).pixelSize();
      }
    }
    // Updates the item only; the bound variable changes at the next Store.
    if (ok) raw->SetFont(chosen);
  });
  grid_.setItemWidget(item.row, 1, item.button);
  return item;
}

CPropertyGridOperator::Item& CPropertyGridOperator::AddColor(QTreeWidgetItem* group, const std::wstring& label,
                                                             COLORREF& value, const std::wstring& description) {
  Item& item = Append(Item::Kind::Color, group, label, description);
  item.target = &value;
  item.button = new QPushButton;
  Item* raw = &item;
  QObject::connect(item.button, &QPushButton::clicked, item.button, [this, raw] {
    COLORREF chosen = raw->color;
    bool ok = false;
    if (chooseColor) {
      ok = chooseColor(chosen);
    } else {
      const QColor c = QColorDialog::getColor(ToQColor(chosen), &grid_);
      // Qt returns an invalid colour when the dialog is cancelled.
      ok = c.isValid();
      if (ok) chosen = qvl::RGB(static_cast<qvl::BYTE>(c.red()), static_cast<qvl::BYTE>(c.green()), static_cast<qvl::BYTE>(c.blue()));
    }
    if (ok) raw->SetColor(chosen);
  });
  grid_.setItemWidget(item.row, 1, item.button);
  return item;
}

// A colour row whose name cell is a check box. It is built as a plain colour first and then given
// the other kind, so Load and Store also handle the enable flag.
CPropertyGridOperator::Item& CPropertyGridOperator::AddNameCheckColor(QTreeWidgetItem* group, bool& enable,
                                                                      const std::wstring& label, COLORREF& value,
                                                                      const std::wstring& description) {
  Item& item = AddColor(group, label, value, description);
  item.kind = Item::Kind::NameCheckColor;
  item.enable = &enable;
  item.check = new QCheckBox(ToQString(label));
  // The check box shows the label, so the row's own text is emptied to avoid drawing it twice.
  // Find reads the check box for this reason.
  item.row->setText(0, QString());
  grid_.setItemWidget(item.row, 0, item.check);
  Item* raw = &item;
  // Unchecking greys out the colour button but keeps the colour, so checking again brings it back.
  QObject::connect(item.check, &QCheckBox::toggled, item.check, [raw](bool on) { raw->button->setEnabled(on); });
  return item;
}

CPropertyGridOperator::Item& CPropertyGridOperator::AddNumber(QTreeWidgetItem* group, const std::wstring& label,
                                                              int& value, int low, int high,
                                                              const std::wstring& description) {
  Item& item = Append(Item::Kind::Number, group, label, description);
  item.target = &value;
  item.spin = new QSpinBox;
  // The spin box clamps to this range, so a variable outside it is shown, and later stored, as the
  // nearest bound. The range has to be set before Load.
  item.spin->setRange(low, high);
  grid_.setItemWidget(item.row, 1, item.spin);
  return item;
}

CPropertyGridOperator::Item& CPropertyGridOperator::AddCheck(QTreeWidgetItem* group, const std::wstring& label,
                                                             bool& value, const std::wstring& description) {
  Item& item = Append(Item::Kind::Check, group, label, description);
  item.target = &value;
  item.check = new QCheckBox;
  grid_.setItemWidget(item.row, 1, item.check);
  Item* raw = &item;
  // Rows that depend on this one follow at once while the user clicks.
  QObject::connect(item.check, &QCheckBox::toggled, item.check, [this, raw] { ApplyDependents(*raw); });
  return item;
}

CPropertyGridOperator::Item& CPropertyGridOperator::AddCombo(QTreeWidgetItem* group, const std::wstring& label,
                                                             int& value,
                                                             const std::vector<std::pair<std::wstring, int>>& entries,
                                                             const std::wstring& description) {
  Item& item = Append(Item::Kind::Combo, group, label, description);
  item.target = &value;
  item.combo = new QComboBox;
  for (const auto& [text, v] : entries) {
    item.combo->addItem(ToQString(text));
    // Kept parallel to the combo's entries: position i in the list stands for values[i].
    item.values.push_back(v);
  }
  grid_.setItemWidget(item.row, 1, item.combo);
  return item;
}

// Applies the state at once, since no toggle may come to do it. The check item must be one with a
// check box, or it counts as unchecked.
void CPropertyGridOperator::AddDependent(Item& check, Item& dependent, bool inverted) {
  check.dependents.emplace_back(&dependent, inverted);
  ApplyDependents(check);
}

void CPropertyGridOperator::ApplyDependents(Item& item) {
  // The dependent is enabled when the two flags differ. With inverted true, a checked item gives
  // true != true, which is false, so the dependent is disabled.
  for (auto& [dependent, inverted] : item.dependents) Enable(*dependent, item.Checked() != inverted);
}

void CPropertyGridOperator::Enable(Item& item, bool on) {
  item.row->setDisabled(!on);
  // Just one or two of these are set for a given kind. In a checked colour row the check box
  // follows on by itself, while the button also needs the box to be checked; otherwise enabling
  // the row would open a colour that is switched off.
  for (QWidget* w : std::initializer_list<QWidget*>{item.combo, item.button, item.check, item.spin})
    if (w) w->setEnabled(on && (item.kind != Item::Kind::NameCheckColor || w == item.check || item.Checked()));
}

// Overwrites what the editors hold, so edits that should survive must go through Store first.
void CPropertyGridOperator::Load() {
  for (auto& p : items_) {
    Item& item = *p;
    switch (item.kind) {
      case Item::Kind::Options: {
        const QString value = ToQString(*static_cast<std::wstring*>(item.target));
        int index = item.combo->findText(value);
        if (index < 0) {  // a folder that is gone still shows what the record names
          item.combo->addItem(value);
          index = item.combo->count() - 1;
        }
        item.combo->setCurrentIndex(index);
        break;
      }
      case Item::Kind::Font: item.SetFont(*static_cast<LOGFONTW*>(item.target)); break;
      case Item::Kind::NameCheckColor:
        item.check->setChecked(*item.enable);
        // Set directly because toggled is not emitted when the box already has the wanted state.
        item.button->setEnabled(*item.enable);
        [[fallthrough]];
      case Item::Kind::Color: item.SetColor(*static_cast<COLORREF*>(item.target)); break;
      case Item::Kind::Number: item.spin->setValue(*static_cast<int*>(item.target)); break;
      case Item::Kind::Check: item.check->setChecked(*static_cast<bool*>(item.target)); break;
      case Item::Kind::Combo: {
        const auto it = std::find(item.values.begin(), item.values.end(), *static_cast<int*>(item.target));
        // A number that is not among the entries falls back to the first entry, and the next Store
        // then writes that entry's value.
        item.combo->setCurrentIndex(it == item.values.end() ? 0 : static_cast<int>(it - item.values.begin()));
        break;
      }
    }
  }
  // Runs after the loop because a check box that already had its loaded value emits no toggled
  // signal, which would leave its dependents as they were.
  for (auto& p : items_) ApplyDependents(*p);
}

void CPropertyGridOperator::Store() {
  for (auto& p : items_) {
    Item& item = *p;
    switch (item.kind) {
      case Item::Kind::Options: *static_cast<std::wstring*>(item.target) = item.Text(); break;
      case Item::Kind::Font: *static_cast<LOGFONTW*>(item.target) = item.font; break;
      // Writes the flag and then falls through to write the colour as well, so the colour is kept
      // even when it is switched off.
      case Item::Kind::NameCheckColor: *item.enable = item.Checked(); [[fallthrough]];
      case Item::Kind::Color: *static_cast<COLORREF*>(item.target) = item.color; break;
      case Item::Kind::Number: *static_cast<int*>(item.target) = item.Number(); break;
      case Item::Kind::Check: *static_cast<bool*>(item.target) = item.Checked(); break;
      case Item::Kind::Combo: {
        const int index = item.combo->currentIndex();
        // An empty combo has index -1; the variable then keeps its value.
        if (index >= 0 && index < static_cast<int>(item.values.size()))
          *static_cast<int*>(item.target) = item.values[static_cast<std::size_t>(index)];
        break;
      }
    }
  }
}

// Returns the first match in the order of adding, or null. For a row without a group, the group
// name is not compared, so the label alone decides.
CPropertyGridOperator::Item* CPropertyGridOperator::Find(const std::wstring& group, const std::wstring& label) {
  for (auto& p : items_) {
    QTreeWidgetItem* parent = p->row->parent();
    const QString name = p->check && p->kind == Item::Kind::NameCheckColor ? p->check->text() : p->row->text(0);
    if (name == ToQString(label) && (!parent || parent->text(0) == ToQString(group))) return p.get();
  }
  return nullptr;
}

const std::wstring& CPropertyGridOperator::Description(const QTreeWidgetItem* row) const {
  // Lets the method return a reference for rows that are not items, such as group titles or null.
  static const std::wstring none;
  for (const auto& p : items_)
    if (p->row == row) return p->description;
  return none;
}

bool CPropertyGridOperator::Item::IsEnabled() const { return !row->isDisabled(); }
// Kinds without a check box count as unchecked, and the accessors below likewise give 0 or an
// empty string when their editor is absent.
bool CPropertyGridOperator::Item::Checked() const { return check && check->isChecked(); }
int CPropertyGridOperator::Item::Number() const { return spin ? spin->value() : 0; }
std::wstring CPropertyGridOperator::Item::Text() const { return combo ? FromQString(combo->currentText()) : L""; }
void CPropertyGridOperator::Item::SetChecked(bool on) {
  if (check) check->setChecked(on);
}
void CPropertyGridOperator::Item::SetNumber(int value) {
  if (spin) spin->setValue(value);
}
void CPropertyGridOperator::Item::Choose(int index) {
  if (combo) combo->setCurrentIndex(index);
}
// Needs an item with a button, so a colour or checked colour row. Keeps the value and shows it as
// hex text with a swatch: RGB(16, 16, 64) reads "#101040".
void CPropertyGridOperator::Item::SetColor(COLORREF value) {
  color = value;
  button->setText(QString::asprintf("#%02x%02x%02x", qvl::GetRValue(value), qvl::GetGValue(value), qvl::GetBValue(value)));
  QPixmap swatch(12, 12);
  swatch.fill(ToQColor(value));
  button->setIcon(QIcon(swatch));
}
void CPropertyGridOperator::Item::SetFont(const LOGFONTW& value) {
  font = value;
  // The height is shown without its sign, so an lfHeight of -16 reads "16px".
  button->setText(QStringLiteral("%1, %2px").arg(FaceName(value)).arg(std::abs(static_cast<int>(value.lfHeight))));
}
