/*
 * Holds what the pages of the filter editor share: a map from dialog id to control, factories that
 * create and register controls, and helpers that read, set or enable a control by its id.
 * Subclasses build their layout with the Add functions in their constructors and later go through
 * the ids, so a control has to be registered before anything connects to it or looks it up. User
 * clicks lead back into the virtual EnableControls or into the pattern editor.
 */
#include "recorder/dialogs/ConfigReservePage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/dialogs/EditorDlg.h"

CConfigReservePage::CConfigReservePage(QWidget* parent) : QWidget(parent) {}

// Defaulted here because the header only forward-declares CEditorDlg, and unique_ptr needs the
// complete type to delete it. The member goes before the QWidget base deletes its children, so the
// editor, which is also a child of the page, is deleted once.
CConfigReservePage::~CConfigReservePage() = default;

CEditorDlg& CConfigReservePage::PatternEditor() {
  if (!patternEditor_) patternEditor_ = std::make_unique<CEditorDlg>(this);
  return *patternEditor_;
}

QWidget* CConfigReservePage::Control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

// Registering an id again replaces the earlier map entry, so ids must be unique within one page.
void CConfigReservePage::RegisterControl(int id, QWidget* control) {
  control->setObjectName(QString::number(id));
  controls_[id] = control;
}

QCheckBox* CConfigReservePage::MakeCheck(int id, const wchar_t* text) {
  return Register(id, new QCheckBox(qvl::ui::ToQString(text), this));
}

QLabel* CConfigReservePage::MakeLabel(const wchar_t* text) {
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  label->setText(qvl::ui::ToQString(text));
  label->setWordWrap(true);
  return label;
}

// An id that is unknown, or that belongs to another kind of control, reads as unchecked.
bool CConfigReservePage::Checked(int id) const {
  auto* box = ControlAs<QCheckBox>(id);
  return box && box->isChecked();
}

void CConfigReservePage::SetChecked(int id, bool checked) {
  if (auto* box = ControlAs<QCheckBox>(id)) box->setChecked(checked);
}

void CConfigReservePage::Enable(int id, bool enabled) {
  if (QWidget* control = Control(id)) control->setEnabled(enabled);
}

void CConfigReservePage::MakeExclusivePair(int first, int second) {
  auto link = [this](int from, int to) {
    // Listens to clicked rather than toggled: setChecked from code does not emit clicked, so the
    // two links cannot set each other off.
    connect(ControlAs<QCheckBox>(from), &QCheckBox::clicked, this, [this, to](bool checked) {
      if (checked) SetChecked(to, false);
    });
  };
  link(first, second);
  link(second, first);
}

const std::array<const wchar_t*, 15>& CConfigReservePage::FieldCaptions() {
  static const std::array<const wchar_t*, 15> captions{
      L"チャンネル名", L"ジャンル",     L"詳細",          L"コメント", L"アーティスト",
      L"タイトル",     L"アルバム",     L"YP名",          L"YPURL",    L"コンタクトURL",
      L"トラックコンタクトURL", L"タイプ", L"ステータス", L"ID",       L"TIP"};
  return captions;
}

std::wstring CConfigReservePage::EditText(int id) const {
  auto* edit = ControlAs<QLineEdit>(id);
  return edit ? qvl::ui::FromQString(edit->text()) : std::wstring();
}

void CConfigReservePage::SetEditText(int id, const std::wstring& text) {
  if (auto* edit = ControlAs<QLineEdit>(id)) edit->setText(qvl::ui::ToQString(text));
}

void CConfigReservePage::OnEditPattern(int editId) {
  std::wstring pattern = EditText(editId);
  if (editPattern) {
    if (editPattern(pattern)) SetEditText(editId, pattern);
    return;
  }
  // The editor is reused between calls, so title and text are set anew before each run. Any result
  // but OK leaves the edit box as it was.
  CEditorDlg& editor = PatternEditor();
  editor.SetSearchTitle();
  editor.SetPatternText(pattern);
  if (editor.DoModal() != qvl::ui::IDOK) return;
  editor.GetPatternText(&pattern);
  SetEditText(editId, pattern);
}

void CConfigReservePage::AddPatternRow(QBoxLayout* layout, int editId, int buttonId) {
  auto* row = new QHBoxLayout;
  row->addWidget(Register(editId, new QLineEdit(this)), 1);
  auto* button = Register(buttonId, new QPushButton(QStringLiteral("..."), this));
  // Push buttons in a QDialog are auto-default, so Enter in an edit box could otherwise press this
  // one.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, editId] { OnEditPattern(editId); });
  row->addWidget(button);
  layout->addLayout(row);
}

void CConfigReservePage::AddFieldGrid(QBoxLayout* layout, const std::array<int, 15>& ids) {
  auto* grid = new QGridLayout;
  // Four boxes to a row: index 14, the last caption, lands in row 3, column 2.
  for (std::size_t i = 0; i < ids.size(); ++i)
    grid->addWidget(MakeCheck(ids[i], FieldCaptions()[i]), static_cast<int>(i / 4), static_cast<int>(i % 4));
  layout->addLayout(grid);
}

void CConfigReservePage::AddBoundRows(QBoxLayout* layout, const wchar_t* text, int minId, QWidget* minBox, int maxId,
                                      QWidget* maxBox) {
  layout->addWidget(MakeLabel(text));
  auto* grid = new QGridLayout;
  grid->addWidget(MakeCheck(kIdEnableMin, L"下限"), 0, 0);
  grid->addWidget(Register(minId, minBox), 0, 1);
  grid->addWidget(MakeCheck(kIdEnableMax, L"上限"), 1, 0);
  grid->addWidget(Register(maxId, maxBox), 1, 1);
  layout->addLayout(grid);
  // A switch can only be clicked while it is enabled, which means the page is on, so passing true
  // is right.
  for (int id : {kIdEnableMin, kIdEnableMax})
    connect(ControlAs<QCheckBox>(id), &QCheckBox::clicked, this, [this] { EnableControls(true); });
}

void CConfigReservePage::EnableBounds(bool on, int minId, int maxId) {
  Enable(kIdEnableMin, on);
  Enable(kIdEnableMax, on);
  Enable(minId, on && Checked(kIdEnableMin));
  Enable(maxId, on && Checked(kIdEnableMax));
}
