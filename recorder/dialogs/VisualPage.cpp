/*
 * Creates a page's child controls and gives pages a shared list look, format editing and text
 * conversion. Each Add method places its control in dialog units through Rect and, except for
 * labels and groups, names it by its id in decimal, which is what Control looks up. Qt's parent
 * ownership deletes the controls with the page, so callers can keep plain pointers.
 */
#include "recorder/dialogs/VisualPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/dialogs/ColorButton.h"
#include "recorder/dialogs/FormatEditorDlg.h"
#include "recorder/lists/ChannelListLook.h"
#include "recorder/lists/CustomListCtrl.h"

using qvl::ui::FromQString;
using qvl::ui::ToQString;

// The units are taken from the page's font once, here, so a font set later does not change where
// the Add methods place controls or how large they make them.
VisualPage::VisualPage(QWidget* parent) : QWidget(parent), units_(qvl::ui::DialogUnits::ForJapaneseText(font())) {
  resize(units_.X(355), units_.Y(234));
}

// Defined here rather than in the header because destroying the unique_ptr needs the complete
// CFormatEditorDlg type, which the header only forward-declares.
VisualPage::~VisualPage() = default;

QLabel* VisualPage::AddStatic(const wchar_t* text, int x, int y, int width, int height) {
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  label->setText(ToQString(text));
  label->setGeometry(Rect(x, y, width, height));
  return label;
}

QGroupBox* VisualPage::AddGroup(const wchar_t* text, int x, int y, int width, int height) {
  auto* group = new QGroupBox(ToQString(text), this);
  group->setGeometry(Rect(x, y, width, height));
  // Sent to the back of the stacking order, so that a frame made after the controls it surrounds
  // neither covers them nor takes their clicks.
  group->lower();
  return group;
}

QLineEdit* VisualPage::AddEdit(int id, int x, int y, int width, int height) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id));
  edit->setGeometry(Rect(x, y, width, height));
  return edit;
}

QLineEdit* VisualPage::AddReadOnly(int id, int x, int y, int width, int height) {
  QLineEdit* edit = AddEdit(id, x, y, width, height);
  edit->setReadOnly(true);
  // Keeps the field out of the Tab order and stops clicks from focusing it.
  edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}

QCheckBox* VisualPage::AddCheck(int id, const wchar_t* text, int x, int y, int width, int height) {
  auto* check = new QCheckBox(ToQString(text), this);
  check->setObjectName(QString::number(id));
  check->setGeometry(Rect(x, y, width, height));
  return check;
}

QPushButton* VisualPage::AddButton(int id, const wchar_t* text, int x, int y, int width, int height) {
  auto* button = new QPushButton(ToQString(text), this);
  button->setObjectName(QString::number(id));
  button->setGeometry(Rect(x, y, width, height));
  // Inside a QDialog, push buttons are auto-default unless told otherwise, and Enter would then
  // press the focused one.
  button->setAutoDefault(false);
  return button;
}

QComboBox* VisualPage::AddCombo(int id, int x, int y, int width, int height) {
  auto* combo = new QComboBox(this);
  combo->setObjectName(QString::number(id));
  combo->setGeometry(Rect(x, y, width, height));
  return combo;
}

QSpinBox* VisualPage::AddNumber(int id, int minimum, int maximum, int x, int y, int width, int height) {
  auto* spin = new QSpinBox(this);
  spin->setObjectName(QString::number(id));
  spin->setGeometry(Rect(x, y, width, height));
  spin->setAlignment(Qt::AlignRight);
  spin->setGroupSeparatorShown(false);
  // Setting the range also pulls the current value into it: with a minimum of 5, the spin box's
  // initial 0 becomes 5.
  spin->setRange(minimum, maximum);
  return spin;
}

CColorButton* VisualPage::AddColorButton(int id, int x, int y, int width, int height) {
  auto* button = new CColorButton(this);
  button->setObjectName(QString::number(id));
  button->setGeometry(Rect(x, y, width, height));
  button->setAutoDefault(false);
  return button;
}

CCustomListCtrl* VisualPage::AddList(int id, int x, int y, int width, int height) {
  auto* list = new CCustomListCtrl(this);
  list->setObjectName(QString::number(id));
  list->setGeometry(Rect(x, y, width, height));
  list->SetSingleSelection(true);
  return list;
}

void VisualPage::ApplyListLook(CCustomListCtrl& list) const {
  if (settings) ApplyChannelListLook(list, *settings);
}

std::optional<std::wstring> VisualPage::EditFormat(const std::wstring& text, int lineBreakMode) {
  return RunFormatEditor(editFormat, formatEditor_, this, text, lineBreakMode);
}

void VisualPage::SetText(QLineEdit& edit, const std::wstring& text) { edit.setText(ToQString(text)); }

std::wstring VisualPage::Text(const QLineEdit& edit) { return FromQString(edit.text()); }
