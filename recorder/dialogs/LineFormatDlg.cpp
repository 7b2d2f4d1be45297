/*
 * Edits the three parts of one list line in three identical columns of controls. OnInitDialog
 * loads line into the controls, and OnDestroy reads them back into it. In between, each change of
 * a template re-renders that part's sample, and the chosen colour waits in PartControls because
 * the button only displays it. Index 0, 1 or 2 picks both the controls and, through Part, the
 * matching member of line.
 */
#include "recorder/dialogs/LineFormatDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/dialogs/ColorButton.h"
#include "recorder/dialogs/ColorChooser.h"
#include "recorder/dialogs/FormatEditorDlg.h"
#include "recorder/dialogs/FormatEditing.h"

namespace {

constexpr std::size_t kSampleCapacity = 260;

void ShowColor(CColorButton& button, qvl::COLORREF colour) {
  button.fillColor = colour;
  button.update();
}

}  // namespace

CLineFormatDlg::CLineFormatDlg(QWidget* parent) : EditorDialog(parent, false) {
  setWindowTitle(QStringLiteral("列の書式"));
  const auto units = Units();
  const auto rect = [&](int x, int y, int w, int h) { return units.Rect(x, y, w, h); };
  const wchar_t* groups[] = {L"左寄せ", L"中央", L"右寄せ"};
  for (int p = 0; p < 3; ++p) {
    const auto i = static_cast<size_t>(p);
    // Columns are 100 units wide and 104 apart: x is 7, 111 and 215, so the last ends at 315 of
    // the dialog's 320.
    const int x = 7 + p * 104;
    auto* group = new QGroupBox(qvl::ui::ToQString(groups[p]), this);
    group->setGeometry(rect(x, 7, 100, 116));
    PartControls& c = parts_[i];
    c.sample = new QLineEdit(this);
    c.sample->setObjectName(QString::number(kSampleIds[i]));
    c.sample->setReadOnly(true);
    c.sample->setFocusPolicy(Qt::NoFocus);
    c.sample->setGeometry(rect(x + 5, 19, 90, 12));
    c.text = new QLineEdit(this);
    c.text->setObjectName(QString::number(kTextIds[i]));
    c.text->setGeometry(rect(x + 5, 35, 72, 12));
    auto* edit = new QPushButton(QStringLiteral("..."), this);
    edit->setObjectName(QString::number(kEditIds[i]));
    // Push buttons in a dialog are auto-default, so without this Enter in a field could press this
    // button instead of OK.
    edit->setAutoDefault(false);
    edit->setGeometry(rect(x + 79, 35, 16, 12));
    const auto check = [&](int id, const wchar_t* text, int y) {
      auto* box = new QCheckBox(qvl::ui::ToQString(text), this);
      box->setObjectName(QString::number(id));
      box->setGeometry(rect(x + 5, y, 88, 10));
      return box;
    };
    c.small = check(kSmallIds[i], L"フォント 1pt 縮小", 52);
    c.bold = check(kBoldIds[i], L"太字", 65);
    c.link = check(kLinkIds[i], L"リンク表示", 78);
    c.colorFlag = check(kColorFlagIds[i], L"文字色", 94);
    // The helper makes every box 88 units wide; this one is cut to 44 to leave room for the colour
    // button at x + 52.
    c.colorFlag->setGeometry(rect(x + 5, 94, 44, 10));
    c.color = new CColorButton(this);
    c.color->setObjectName(QString::number(kColorIds[i]));
    c.color->setAutoDefault(false);
    c.color->setGeometry(rect(x + 52, 92, 40, 14));
    // The lambdas capture p by value because they run long after the loop variable is gone.
    connect(c.text, &QLineEdit::textChanged, this, [this, p] { RenderSample(p); });
    connect(c.colorFlag, &QCheckBox::toggled, c.color, &QWidget::setEnabled);
    connect(c.color, &QPushButton::clicked, this, [this, p] { OnColor(p); });
    connect(edit, &QPushButton::clicked, this, [this, p] { OnEditText(p); });
  }
  ok_ = AddButton(QStringLiteral("OK"));
  ok_->setGeometry(rect(206, 130, 50, 14));
  cancel_ = AddButton(QStringLiteral("キャンセル"));
  cancel_->setGeometry(rect(263, 130, 50, 14));
  connect(ok_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDOK); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDCANCEL); });
  setFixedSize(units.X(320), units.Y(150));
}

// Defined here, where CFormatEditorDlg is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
CLineFormatDlg::~CLineFormatDlg() = default;

// Returns a reference into line, so writes through it change the dialog's data. A value other than
// 0 or 1 selects the right part.
LinePart& CLineFormatDlg::Part(int part) { return part == 0 ? line.left : part == 1 ? line.center : line.right; }

void CLineFormatDlg::OnInitDialog() {
  for (int p = 0; p < 3; ++p) {
    PartControls& c = parts_[static_cast<size_t>(p)];
    const LinePart& part = Part(p);
    // RenderSample leaves the old sample in place when a template fails, so a previous showing's
    // sample has to be cleared first.
    c.sample->clear();
    c.text->setText(qvl::ui::ToQString(part.format));
    // Needed when the field already held this template: setText then emits no signal and the
    // cleared sample would stay blank.
    RenderSample(p);
    c.small->setChecked(part.small != 0);
    c.bold->setChecked(part.bold != 0);
    c.link->setChecked(part.link != 0);
    c.colorFlag->setChecked(part.enableText != 0);
    c.colour = part.text;
    ShowColor(*c.color, c.colour);
    // Set directly as well, because toggled fires only when the check state changes.
    c.color->setEnabled(part.enableText != 0);
  }
  PlaceWindow(size());
}

void CLineFormatDlg::RenderSample(int part) {
  PartControls& c = parts_[static_cast<size_t>(part)];
  // A template that does not expand keeps the last good rendering.
  if (auto rendered = RenderSampleTemplate(qvl::ui::FromQString(c.text->text()), false, kSampleCapacity))
    c.sample->setText(qvl::ui::ToQString(*rendered));
}

void CLineFormatDlg::OnColor(int part) {
  PartControls& c = parts_[static_cast<size_t>(part)];
  // Cancelling yields no colour and leaves the part's present one.
  if (auto colour = ChooseColor(this, c.colour)) {
    c.colour = *colour;
    ShowColor(*c.color, c.colour);
  }
}

void CLineFormatDlg::OnEditText(int part) {
  QLineEdit& edit = *parts_[static_cast<size_t>(part)].text;
  const std::wstring text = qvl::ui::FromQString(edit.text());
  // Mode 0 is that of a list line part. Setting the edited text fires textChanged, which refreshes
  // the sample.
  if (auto edited = RunFormatEditor(editFormat, formatEditor_, this, text, 0)) edit.setText(qvl::ui::ToQString(*edited));
}

// Runs without regard to how the dialog ended, so line also holds the edits after a cancel; the
// caller must check the result before using it.
void CLineFormatDlg::OnDestroy() {
  for (int p = 0; p < 3; ++p) {
    const PartControls& c = parts_[static_cast<size_t>(p)];
    LinePart& part = Part(p);
    part.format = qvl::ui::FromQString(c.text->text());
    part.small = c.small->isChecked() ? 1 : 0;
    part.bold = c.bold->isChecked() ? 1 : 0;
    part.link = c.link->isChecked() ? 1 : 0;
    part.enableText = c.colorFlag->isChecked() ? 1 : 0;
    // Stored even with the check box off, so the colour is still there when the user turns it on
    // again.
    part.text = c.colour;
  }
}
