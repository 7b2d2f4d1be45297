/*
 * Edits one format template beside a live preview. Menu commands insert their code into the
 * template field, whose change signal re-renders the preview. The caller sets text and
 * lineBreakMode before the dialog runs; OnInitDialog loads them and OnDestroy writes the field
 * back to text.
 */
#include "recorder/dialogs/FormatEditorDlg.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/channels/LineTemplate.h"
#include "recorder/dialogs/EditorText.h"

CFormatEditorDlg::CFormatEditorDlg(QWidget* parent) : EditorDialog(parent) {
  setWindowTitle(QStringLiteral("書式設定"));
  MapCodeCommands(dispatcher_, CodeMenu(), [this](const std::wstring& code) { InsertCodeAtCaret(code); });
  FillMenuBar(*MenuBar(), CodeMenuItems(CodeMenu()), &dispatcher_);
  preview_ = new QPlainTextEdit(this);
  preview_->setReadOnly(true);
  preview_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  template_ = new QLineEdit(this);
  ok_ = AddButton(QStringLiteral("OK"));
  cancel_ = AddButton(QStringLiteral("キャンセル"));
  AddStatusPane(0);
  connect(template_, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
  connect(ok_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDOK); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDCANCEL); });
}

// Built once, on first use. The first two pop-ups are copies of the player menu's, so the rows
// added here do not show up in that menu.
const std::vector<CodeMenuPopup>& CFormatEditorDlg::CodeMenu() {
  static const std::vector<CodeMenuPopup> menu = [] {
    const auto& player = PlayerCodeMenu();
    CodeMenuPopup fields = player[0];
    CodeMenuPopup others = player[1];
    others.rows.push_back({33210, L"$M", L"[ジャンル - 詳細]"});
    others.rows.push_back({33215, L"$N", L"「コメント」"});
    others.rows.push_back({33211, L"$O", L"アーティスト / タイトル / アルバム"});
    CodeMenuPopup symbols{L"記号",
                          {{33250, L"$r", L"改行"},
                           {33248, L"$n", L"前後に文字がある場合改行する"},
                           {33249, L"$s", L"前後に文字がある場合スペースを挿入する"},
                           {33251, L"{}", L"括弧内に有効な項目が含まれている時だけ出力する"},
                           {33131, L"$$", L"$"},
                           {33252, L"${", L"{"},
                           {33253, L"$}", L"}"}}};
    return std::vector<CodeMenuPopup>{fields, others, symbols};
  }();
  return menu;
}

void CFormatEditorDlg::OnInitDialog() {
  template_->setText(qvl::ui::ToQString(text));
  // Setting an unchanged text emits no textChanged, yet lineBreakMode may differ from the last
  // showing, so the preview is rendered explicitly.
  UpdatePreview();
  SetPaneText(0, L"");
  const auto units = Units();
  setMinimumWidth(units.X(5 * (30 + 2)));
  PlaceWindow(QSize(10 * units.X(30), 5 * units.Y(30)));
  RecalcLayout();
}

void CFormatEditorDlg::RecalcLayout() {
  const auto [mx, my, bw, bh] = MapDialogRect(4, 4, 45, 14);
  const QRect work = WorkingRect(mx, my);
  // The preview gets what two rows and two gaps leave. With a work height of 300, bh 20 and my 6,
  // h is 248, the template starts at 254 and the buttons at 280, ending at 300.
  const int h = std::max(0, work.height() - 2 * bh - 2 * my);
  preview_->setGeometry(work.left(), work.top(), work.width(), h);
  template_->setGeometry(work.left(), work.top() + h + my, work.width(), bh);
  const int row = work.top() + h + my + bh + my;
  // QRect::right() is the last column inside the rectangle, so one is added to get the edge.
  const int right = work.right() + 1;
  ok_->setGeometry(right - 2 * bw - mx, row, bw, bh);
  cancel_->setGeometry(right - bw, row, bw, bh);
}

void CFormatEditorDlg::UpdatePreview() {
  const std::wstring templ = qvl::ui::FromQString(template_->text());
  std::wstring rendered;
  // A template that does not expand empties the preview instead of showing a partial or earlier
  // rendering.
  if (!ExpandLineTemplate(true, lineBreakMode == 1, templ, rendered, kPreviewCapacity, nullptr)) rendered.clear();
  SetEditorText(*preview_, rendered);
}

std::wstring CFormatEditorDlg::PreviewText() const { return EditorText(*preview_); }

// The leading :: selects the free function; unqualified, the member of the same name would hide
// it.
void CFormatEditorDlg::InsertCodeAtCaret(const std::wstring& code) { ::InsertCodeAtCaret(*template_, code); }

// Copies the field back without looking at the result, so callers must check for IDOK before using
// text, as RunFormatEditor does.
void CFormatEditorDlg::OnDestroy() { text = qvl::ui::FromQString(template_->text()); }
