/*
 * Holds one named value of a given kind and keeps it in step with the editor widget in the tree's
 * second column. A row is built without an editor, can be filled and configured in that state, and
 * gets its widget when Attach finds it in a tree. Setters store the value and redraw the editor
 * silently, while the editors' handlers store what the user entered and report it to the grid. The
 * refreshing_ flag separates the two directions. Bool rows also switch other rows on and off, and
 * button rows get their values from the grid's pickers.
 */
#include "platform/ui/PropertyItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QTreeWidget>


#include "platform/ui/EventHook.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/PropertyGrid.h"

namespace qvl::ui {

namespace {

std::wstring ColorText(COLORREF color) {
  return std::to_wstring(GetRValue(color)) + L"; " + std::to_wstring(GetGValue(color)) + L"; " +
         std::to_wstring(GetBValue(color));
}

std::wstring FontText(const LOGFONTW& font) {
  std::u16string face;
  for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i] != 0; ++i) face.push_back(font.lfFaceName[i]);
  const int height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  // Pixels at 96 per inch into points, with 48 added to round to the nearest: a height of -13
  // gives (936 + 48) / 96 = 10, a height of 12 gives 9.
  const int points = (height * 72 + 48) / 96;
  return FromQString(QString::fromStdU16String(face)) + L", " + std::to_wstring(points) + L"pt";
}

// A text or number editor is the edit itself; a file or folder editor is a box with the edit
// inside.
QLineEdit* LineEditOf(QWidget* editor) {
  if (!editor) return nullptr;
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) return edit;
  return editor->findChild<QLineEdit*>();
}

}  // namespace

PropertyItem::PropertyItem(Kind kind, const std::wstring& name, const std::wstring& description)
    : kind_(kind), name_(name), description_(description) {
  setText(0, ToQString(name));
  // The editable flag is left out, so the tree opens no editor of its own over a cell; values
  // change through the widgets in column two.
  setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (kind == Kind::Group) {
    QFont bold = font(0);
    bold.setBold(true);
    setFont(0, bold);
  }
}

// This and the other factories return a row that belongs to the caller until it is added to a grid
// or to another row.
PropertyItem* PropertyItem::Group(const std::wstring& name) { return new PropertyItem(Kind::Group, name, L""); }

PropertyItem* PropertyItem::Text(const std::wstring& name, const std::wstring& value, const std::wstring& description) {
  auto* item = new PropertyItem(Kind::Text, name, description);
  item->text_ = value;
  return item;
}

PropertyItem* PropertyItem::Number(const std::wstring& name, int value, const std::wstring& description) {
  auto* item = new PropertyItem(Kind::Number, name, description);
  item->number_ = value;
  return item;
}

PropertyItem* PropertyItem::Bool(const std::wstring& name, bool value, const std::wstring& description) {
  auto* item = new PropertyItem(Kind::Bool, name, description);
  item->flag_ = value;
  return item;
}

PropertyItem* PropertyItem::Choice(const std::wstring& name, int value, const std::wstring& description) {
  auto* item = new PropertyItem(Kind::Choice, name, description);
  // The value may be set before any choice exists; the row shows a choice once one with this value
  // is added.
  item->number_ = value;
  return item;
}

PropertyItem* PropertyItem::Color(const std::wstring& name, COLORREF value, const std::wstring& description) {
  auto* item = new PropertyItem(Kind::Color, name, description);
  item->color_ = value;
  return item;
}

PropertyItem* PropertyItem::Font(const std::wstring& name, const LOGFONTW& value, const std::wstring& description) {
  auto* item = new PropertyItem(Kind::Font, name, description);
  item->font_ = value;
  return item;
}

PropertyItem* PropertyItem::File(const std::wstring& name, const std::wstring& value,
                                 const std::wstring& defaultExtension, const std::wstring& filter,
                                 const std::wstring& description) {
  auto* item = new PropertyItem(Kind::File, name, description);
  item->text_ = value;
  item->defaultExtension_ = defaultExtension;
  item->filter_ = filter;
  return item;
}

PropertyItem* PropertyItem::Folder(const std::wstring& name, const std::wstring& value, const std::wstring& title,
                                   const std::wstring& description) {
  auto* item = new PropertyItem(Kind::Folder, name, description);
  item->text_ = value;
  item->title_ = title;
  return item;
}

void PropertyItem::AddSubItem(PropertyItem* item) {
  if (!item) return;
  addChild(item);
  // Under a row that is not in a grid yet the child waits: Attach on the parent reaches it later.
  if (grid_) item->Attach(grid_);
}

void PropertyItem::Attach(PropertyGrid* grid) {
  // Set first, because refreshing a bool editor reads its labels from the grid.
  grid_ = grid;
  if (kind_ == Kind::Group) setFirstColumnSpanned(true);  // only takes once the row is in a tree
  // A row attached a second time keeps the editor it has.
  if (kind_ != Kind::Group && !editor_) CreateEditor();
  RefreshName();
  RefreshEditor();
  for (int i = 0; i < childCount(); ++i) static_cast<PropertyItem*>(child(i))->Attach(grid);
}

void PropertyItem::SetNameCheck(bool check) {
  hasNameCheck_ = true;
  setFlags(flags() | Qt::ItemIsUserCheckable);
  SetCheck(check);
}

void PropertyItem::SetCheck(bool check) {
  // Stored before Enable, which redraws the tick from it. The tick also decides whether the value
  // can be edited, and the grid is not told.
  check_ = check;
  Enable(check);
}

// Acts as a click by the user does: unlike SetCheck it reports the change.
void PropertyItem::ToggleNameCheck() {
  if (!hasNameCheck_) return;
  SetCheck(!check_);
  if (grid_) grid_->NotifyChanged(this);
}

void PropertyItem::Enable(bool enable) {
  // Kept even without an editor; CreateEditor applies it later. Sub-rows are not touched.
  enabled_ = enable;
  RefreshName();
  if (editor_) editor_->setEnabled(enable);
}

// Like the other setters, this changes the editor without calling the grid's callback, so owners
// can load values without hearing of them as edits.
void PropertyItem::SetTextValue(const std::wstring& text) {
  text_ = text;
  RefreshEditor();
}

void PropertyItem::SetNumberValue(int value) {
  number_ = value;
  RefreshEditor();
}

void PropertyItem::SetBoolValue(bool value) {
  flag_ = value;
  // Dependent rows follow the new flag whether it came from the program or from the user.
  UpdateDependents();
  RefreshEditor();
}

void PropertyItem::SetColorValue(COLORREF color) {
  color_ = color;
  RefreshEditor();
}

void PropertyItem::SetFontValue(const LOGFONTW& font) {
  font_ = font;
  RefreshEditor();
}

// The bounds are applied to typed text only; a number given by the program is stored as it is.
void PropertyItem::SetRange(int minimum, int maximum) {
  min_ = minimum;
  max_ = maximum;
}

// Reads the leading digits and gives the number to hold and whether a bound replaced it. In a
// range from 5 to 100, "42" gives 42 and false, "250" gives 100 and true, and both "1" and an
// empty text give 5 and true.
std::pair<int, bool> PropertyItem::ParseTyped(const std::wstring& text) const {
  long long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    value = value * 10 + (c - L'0');
    // Checked after each digit, so the wider type cannot overflow however many digits are typed.
    if (value > INT_MAX) {
      value = static_cast<long long>(INT_MAX) + 1;  // anything past the largest int is past the bound
      break;
    }
  }
  if (value > max_) return {max_, true};
  if (value < min_) return {min_, true};
  return {static_cast<int>(value), false};
}

// Texts must differ, as SelectChoice looks them up by text. Values may repeat; the first choice
// with the value is then the one shown.
bool PropertyItem::AddChoice(const std::wstring& text, int value) {
  for (const auto& choice : choices_) {
    if (choice.first == text) return false;
  }
  choices_.emplace_back(text, value);
  if (auto* combo = qobject_cast<QComboBox*>(editor_)) {
    // The first entry added to an empty combo box becomes current by itself, and without the flag
    // its value would overwrite number_.
    refreshing_ = true;
    combo->addItem(ToQString(text));
    refreshing_ = false;
    RefreshEditor();
  }
  return true;
}

std::wstring PropertyItem::ChoiceText() const {
  for (const auto& choice : choices_) {
    if (choice.second == number_) return choice.first;
  }
  // An empty text means that no choice has the held value.
  return L"";
}

bool PropertyItem::SelectChoice(const std::wstring& text) {
  for (const auto& choice : choices_) {
    if (choice.first == text) {
      number_ = choice.second;
      RefreshEditor();
      return true;
    }
  }
  return false;
}

// The other row is enabled while the flag differs from invert: with invert false it follows the
// flag, with invert true it is enabled while the flag is off. Adding the same row again keeps its
// first invert setting. Dependent rows are not owned, and must live as long as this row's flag may
// change.
bool PropertyItem::AddDependent(PropertyItem* item, bool invert) {
  if (!item) return flag_;
  bool known = false;
  for (const auto& dependent : dependents_) {
    if (dependent.first == item) known = true;
  }
  if (!known) dependents_.emplace_back(item, invert);
  for (const auto& dependent : dependents_) {
    if (dependent.first == item) item->Enable(flag_ != dependent.second);
  }
  return flag_;
}

void PropertyItem::Toggle() {
  if (kind_ != Kind::Bool) return;
  SetBoolValue(!flag_);
  Changed();
}

void PropertyItem::UpdateDependents() {
  for (const auto& dependent : dependents_) dependent.first->Enable(flag_ != dependent.second);
}

void PropertyItem::Changed() {
  if (grid_) grid_->NotifyChanged(this);
}

// Opens the picker for the row's kind and stores what it returns; a cancelled picker changes and
// reports nothing.
void PropertyItem::ClickButton() {
  if (!enabled_) return;
  QWidget* parent = grid_;
  const auto& pickers = PropertyGrid::GetPickers();
  switch (kind_) {
    case Kind::Color:
      if (auto chosen = pickers.color(parent, color_)) {
        // Compared before the setter overwrites the old colour. Picking the same colour again is
        // not reported, while the other kinds report every accepted dialog.
        const bool differs = *chosen != color_;
        SetColorValue(*chosen);
        if (differs) Changed();
      }
      break;
    case Kind::Font:
      if (auto chosen = pickers.font(parent, font_)) {
        SetFontValue(*chosen);
        Changed();
      }
      break;
    case Kind::File:
      if (auto chosen = pickers.file(parent, text_, filter_, defaultExtension_)) {
        SetTextValue(*chosen);
        Changed();
      }
      break;
    case Kind::Folder:
      if (auto chosen = pickers.folder(parent, text_, title_)) {
        SetTextValue(*chosen);
        Changed();
      }
      break;
    default:
      break;
  }
  // The keyboard focus goes to the row's editor after the dialog, cancelled or not.
  if (editor_) editor_->setFocus();
}

void PropertyItem::RefreshName() {
  // Setting the tick or the colour makes the tree send itemChanged; the flag tells the grid's
  // handler to pass over it.
  refreshing_ = true;
  if (hasNameCheck_) setCheckState(0, check_ ? Qt::Checked : Qt::Unchecked);
  if (kind_ != Kind::Group && treeWidget()) {
    const QPalette palette = treeWidget()->palette();
    setForeground(0, palette.brush(enabled_ ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  }
  refreshing_ = false;
}

// Builds the widget for the row's kind and connects it. The handlers hold a plain pointer to the
// row, so the row must not go before its widget; each connection ends with the widget it is tied
// to.
void PropertyItem::CreateEditor() {
  QTreeWidget* tree = treeWidget();
  if (!tree) return;
  QWidget* editor = nullptr;
  switch (kind_) {
    case Kind::Group:
      return;
    case Kind::Text: {
      auto* edit = new QLineEdit;
      // textEdited comes only from the user's typing, not from setText, so no check of refreshing_
      // is needed here.
      QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
        text_ = FromQString(text);
        Changed();
      });
      editor = edit;
      break;
    }
    case Kind::Number: {
      auto* edit = new QLineEdit;
      // Digits only, so no sign can be typed; an empty edit is allowed and is read as 0 before the
      // bounds apply.
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      edit->setAlignment(Qt::AlignLeft);
      QObject::connect(edit, &QLineEdit::textChanged, edit, [this, edit](const QString& text) {
        // textChanged also fires for texts set by the program.
        if (refreshing_) return;
        const auto [value, clamped] = ParseTyped(FromQString(text));
        number_ = value;
        // Past the upper bound more digits only go further: the edit shows the bound at once. Below
        // the lower bound the item holds the bound while the text stays as typed, so that "1" can
        // still become "10" in a range from 5; the edit shows the held value once editing ends.
        if (clamped && value == max_) {
          refreshing_ = true;
          edit->setText(QString::number(value));
          // Selected as a whole, so that the next digit typed starts a new number instead of
          // running past the bound again.
          edit->selectAll();
          refreshing_ = false;
        }
        Changed();
      });
      QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, edit] {
        // Also tidies a text that reads as the same number: "007" becomes "7". The value does not
        // change, so nothing is reported.
        if (edit->text() == QString::number(number_)) return;
        refreshing_ = true;
        edit->setText(QString::number(number_));
        refreshing_ = false;
      });
      editor = edit;
      break;
    }
    case Kind::Bool: {
      auto* box = new QWidget;
      auto* layout = new QHBoxLayout(box);
      layout->setContentsMargins(2, 0, 0, 0);
      auto* check = new QCheckBox(box);
      auto* label = new QLabel(box);
      label->setTextFormat(Qt::PlainText);
      layout->addWidget(check);
      layout->addWidget(label, 1);
      QObject::connect(check, &QCheckBox::toggled, check, [this](bool on) {
        if (refreshing_ || on == flag_) return;
        // Through the setter, so that the label beside the box and the dependent rows change along
        // with it.
        SetBoolValue(on);
        Changed();
      });
      // A double click anywhere on the value toggles, as on the box itself.
      EventHook::Install(label, [this](QObject*, QEvent* event) {
        if (event->type() == QEvent::MouseButtonDblClick && enabled_) {
          // Toggle redraws the check box under refreshing_, so its toggled handler stays quiet and
          // the change is reported once.
          Toggle();
          return true;
        }
        return false;
      });
      editor = box;
      break;
    }
    case Kind::Choice: {
      auto* combo = new QComboBox;
      for (const auto& choice : choices_) combo->addItem(ToQString(choice.first));
      QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this](int index) {
        // Entries of the combo box and of choices_ match by position, so both must grow in the
        // same order, as AddChoice does. An index of -1 means nothing is selected and leaves the
        // value alone.
        if (refreshing_ || index < 0 || index >= static_cast<int>(choices_.size())) return;
        number_ = choices_[static_cast<std::size_t>(index)].second;
        Changed();
      });
      editor = combo;
      break;
    }
    case Kind::Color:
    case Kind::Font: {
      auto* button = new QPushButton;
      QObject::connect(button, &QPushButton::clicked, button, [this] { ClickButton(); });
      editor = button;
      break;
    }
    case Kind::File:
    case Kind::Folder: {
      auto* box = new QWidget;
      auto* layout = new QHBoxLayout(box);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      auto* edit = new QLineEdit(box);
      auto* browse = new QToolButton(box);
      browse->setText(QStringLiteral("..."));
      layout->addWidget(edit, 1);
      layout->addWidget(browse);
      QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
        text_ = FromQString(text);
        Changed();
      });
      QObject::connect(browse, &QToolButton::clicked, browse, [this] { ClickButton(); });
      editor = box;
      break;
    }
  }
  editor_ = editor;
  // The tree takes ownership of the widget.
  tree->setItemWidget(this, 1, editor);
  // The row may have been disabled before it had an editor.
  editor_->setEnabled(enabled_);
}

// Writes the held value into the editor, and does nothing for a row without one. refreshing_ is a
// plain flag and not a counter: a nested refresh of the same row would clear it too early, so
// callers lower it before they come here.
void PropertyItem::RefreshEditor() {
  if (!editor_) return;
  refreshing_ = true;
  switch (kind_) {
    case Kind::Group:
      break;
    case Kind::Text:
    case Kind::File:
    case Kind::Folder:
      if (QLineEdit* edit = LineEditOf(editor_)) edit->setText(ToQString(text_));
      break;
    case Kind::Number:
      if (QLineEdit* edit = LineEditOf(editor_)) edit->setText(QString::number(number_));
      break;
    case Kind::Bool:
      if (auto* check = editor_->findChild<QCheckBox*>()) check->setChecked(flag_);
      if (auto* label = editor_->findChild<QLabel*>()) {
        label->setText(grid_ ? ToQString(grid_->BoolLabel(flag_)) : QString());
      }
      break;
    case Kind::Choice:
      if (auto* combo = qobject_cast<QComboBox*>(editor_)) {
        // Stays -1 when no choice has the held value, which leaves the combo box without a
        // selection rather than showing a wrong one.
        int index = -1;
        for (std::size_t i = 0; i < choices_.size(); ++i) {
          if (choices_[i].second == number_) {
            index = static_cast<int>(i);
            break;
          }
        }
        combo->setCurrentIndex(index);
      }
      break;
    case Kind::Color:
      if (auto* button = qobject_cast<QPushButton*>(editor_)) {
        QPixmap swatch(16, 12);
        swatch.fill(QColor(GetRValue(color_), GetGValue(color_), GetBValue(color_)));
        button->setIcon(QIcon(swatch));
        button->setText(ToQString(ColorText(color_)));
      }
      break;
    case Kind::Font:
      if (auto* button = qobject_cast<QPushButton*>(editor_)) button->setText(ToQString(FontText(font_)));
      break;
  }
  refreshing_ = false;
}

}  // namespace qvl::ui
