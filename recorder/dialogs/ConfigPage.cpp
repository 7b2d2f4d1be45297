/*
 * Supplies what the option pages share: factories that place controls in dialog units, converters
 * between control contents and plain values, and the file and pattern pickers behind the browse
 * buttons. The factories store a control's number as its object name, which is the only link
 * between an id and its widget. The pickers go through hooks where these are set, and change the
 * edit only when the user has confirmed a choice.
 */
#include "recorder/dialogs/ConfigPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <climits>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/dialogs/EditorDlg.h"

using qvl::ui::FromQString;
using qvl::ui::ToQString;

// The units are derived from the widget's font once, here, so a later font change does not move
// the controls.
ConfigPage::ConfigPage(QWidget* parent) : QWidget(parent), units_(qvl::ui::DialogUnits::ForJapaneseText(font())) {
  resize(units_.X(363), units_.Y(250));
}

// Defined here because unique_ptr needs the complete CEditorDlg to delete it, and the header only
// declares that class.
ConfigPage::~ConfigPage() = default;

QLabel* ConfigPage::AddStatic(const wchar_t* text, int x, int y, int width, int height) {
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  label->setText(ToQString(text));
  label->setGeometry(Rect(x, y, width, height));
  return label;
}

QGroupBox* ConfigPage::AddGroup(const wchar_t* text, int x, int y, int width, int height) {
  auto* group = new QGroupBox(ToQString(text), this);
  group->setGeometry(Rect(x, y, width, height));
  // Puts the frame below its siblings, so it cannot cover the controls inside it, whichever were
  // created first.
  group->lower();
  return group;
}

QLineEdit* ConfigPage::AddEdit(int id, int x, int y, int width, int height) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id));
  edit->setGeometry(Rect(x, y, width, height));
  return edit;
}

QCheckBox* ConfigPage::AddCheck(int id, const wchar_t* text, int x, int y, int width, int height) {
  auto* check = new QCheckBox(ToQString(text), this);
  check->setObjectName(QString::number(id));
  check->setGeometry(Rect(x, y, width, height));
  return check;
}

QRadioButton* ConfigPage::AddRadio(int id, const wchar_t* text, int x, int y, int width, int height) {
  auto* radio = new QRadioButton(ToQString(text), this);
  radio->setObjectName(QString::number(id));
  radio->setGeometry(Rect(x, y, width, height));
  return radio;
}

QPushButton* ConfigPage::AddButton(int id, const wchar_t* text, int x, int y, int width, int height) {
  auto* button = new QPushButton(ToQString(text), this);
  button->setObjectName(QString::number(id));
  button->setGeometry(Rect(x, y, width, height));
  // Keeps Enter in a surrounding dialog from pressing this button just because it has the focus.
  button->setAutoDefault(false);
  return button;
}

QComboBox* ConfigPage::AddCombo(int id, bool editable, int x, int y, int width, int height) {
  auto* combo = new QComboBox(this);
  combo->setObjectName(QString::number(id));
  combo->setEditable(editable);
  // Otherwise Enter would add the typed text to the list, and a later lookup would take it for a
  // regular item.
  if (editable) combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setGeometry(Rect(x, y, width, height));
  return combo;
}

QSpinBox* ConfigPage::AddNumber(int id, int x, int y, int width, int height) {
  auto* spin = new QSpinBox(this);
  spin->setObjectName(QString::number(id));
  spin->setGeometry(Rect(x, y, width, height));
  spin->setAlignment(Qt::AlignRight);
  spin->setGroupSeparatorShown(false);
  return spin;
}

void ConfigPage::SetNumber(QSpinBox& spin, int minimum, int value) {
  // The range comes first because setValue clamps to the current one: a new spin box stops at 99,
  // so 10000 would be cut to 99.
  spin.setRange(minimum, INT_MAX);
  spin.setValue(value);
}

void ConfigPage::SetText(QLineEdit& edit, const std::wstring& text) { edit.setText(ToQString(text)); }

std::wstring ConfigPage::Text(const QLineEdit& edit) { return FromQString(edit.text()); }

void ConfigPage::SetCheck(QCheckBox& check, int value) { check.setChecked(value != 0); }

int ConfigPage::IsChecked(const QCheckBox& check) { return check.isChecked() ? 1 : 0; }

void ConfigPage::AppendSlashAfterLastPart(std::wstring& text) {
  const auto slash = text.rfind(L'/');
  // Compares the position behind the last slash with the length: in "a/b" that is 2 against 3, so
  // a slash is added, while in "dir/" it is 4 against 4.
  if (slash != std::wstring::npos && slash + 1 != text.size()) text += L'/';
}

void ConfigPage::BrowseFile(QLineEdit& edit, const std::wstring& filter) {
  if (!hooks.chooseFile) return;
  // An empty result, as opposed to an empty path, leaves the edit as it was.
  if (auto path = hooks.chooseFile(this, filter)) SetText(edit, *path);
}

void ConfigPage::EditPattern(QLineEdit& edit) {
  // A hook takes the place of the built-in editor altogether, so patternEditor_ is then not even
  // created.
  if (hooks.editPattern) {
    if (auto pattern = hooks.editPattern(this, L"検索文字列エディタ", Text(edit))) SetText(edit, *pattern);
    return;
  }
  if (!patternEditor_) patternEditor_ = std::make_unique<CEditorDlg>(this);
  // The editor is reused, so title and text are set before each showing; otherwise it would open
  // with those of the previous field.
  patternEditor_->SetSearchTitle();
  patternEditor_->SetPatternText(Text(edit));
  if (patternEditor_->DoModal() != qvl::ui::IDOK) return;
  std::wstring pattern;
  patternEditor_->GetPatternText(&pattern);
  SetText(edit, pattern);
}
