/*
 * Edits one search pattern as plain text, one alternative per line. The pattern is split into the
 * member text, OnInitDialog loads that into the edit box, and OnDestroy reads it back as the
 * showing ends. GetPatternText joins the member, not the live box, so it reflects the edits only
 * after the showing has ended. The syntax check works the other way round and reads the live box.
 */
#include "recorder/dialogs/EditorDlg.h"

#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include <algorithm>
#include <boost/format.hpp>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/dialogs/CodeInsertMenu.h"
#include "recorder/dialogs/EditorText.h"
#include "recorder/dialogs/PatternAlternatives.h"
#include "recorder/dialogs/RegexReferenceMenu.h"

CEditorDlg::CEditorDlg(QWidget* parent) : EditorDialog(parent) {
  FillMenuBar(*MenuBar(), RegexReferenceMenu(), nullptr);
  edit_ = new QPlainTextEdit(this);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  check_ = AddButton(QStringLiteral("正規表現のチェック"));
  ok_ = AddButton(QStringLiteral("OK"));
  cancel_ = AddButton(QStringLiteral("キャンセル"));
  AddStatusPane(0);
  connect(check_, &QPushButton::clicked, this, [this] { OnCheckRegex(); });
  connect(ok_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDOK); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDCANCEL); });
}

bool CEditorDlg::SetSearchTitle() {
  title = L"検索文字列エディタ";
  return true;
}

bool CEditorDlg::SetPatternText(const std::wstring& pattern) {
  text.clear();
  const auto lines = SplitPatternAlternatives(pattern);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += L"\r\n";
    text += lines[i];
  }
  return true;
}

bool CEditorDlg::GetPatternText(std::wstring* output) const {
  if (output) *output = JoinPatternLines(text);
  return true;
}

void CEditorDlg::OnInitDialog() {
  setWindowTitle(qvl::ui::ToQString(title.empty() ? std::wstring(L"エディタ") : title));
  SetEditorText(*edit_, text);
  SetPaneText(0, L"");
  setMinimumWidth(MinimumWidth());
  PlaceWindow(QSize(MinimumWidth(), 6 * Units().Y(30)));
  RecalcLayout();
}

int CEditorDlg::MinimumWidth() const {
  const auto units = Units();
  // The work area is then 6 button widths plus one margin wide, so OK starts 3 button widths in,
  // clear of the check button, which is 2.5 wide.
  return 6 * units.X(30) + 3 * units.X(2);
}

void CEditorDlg::RecalcLayout() {
  const auto [mx, my, bw, bh] = MapDialogRect(2, 2, 30, 14);
  const QRect work = WorkingRect(mx, my);
  // Leaves a gap, the button row and another gap below the box; a very low window gives height 0
  // instead of a negative one.
  edit_->setGeometry(work.left(), work.top(), work.width(), std::max(0, work.height() - 2 * my - bh));
  const int row = work.top() + std::max(0, work.height() - 2 * my - bh) + my;
  check_->setGeometry(work.left(), row, 3 * bw - bw / 2, bh);
  // QRect::right() is the last column inside, hence the + 1. With bw 60 and mx 4, OK starts 184
  // before the edge: 90 + 4 + 90.
  const int okX = work.right() + 1 - 3 * bw - mx;
  const int wide = 2 * bw - bw / 2;
  ok_->setGeometry(okX, row, wide, bh);
  cancel_->setGeometry(okX + wide + mx, row, wide, bh);
}

void CEditorDlg::OnDestroy() { text = EditorText(*edit_); }

void CEditorDlg::OnCheckRegex() {
  std::wstring result = L"エラーなし";
  const QTextDocument* document = edit_->document();
  for (int i = 0; i < document->blockCount(); ++i) {
    const QTextBlock block = document->findBlockByNumber(i);
    // The whole line, as the filter will compile it once the lines are joined.
    const std::wstring line = qvl::ui::FromQString(block.text());
    std::wstring message;
    int position = 0;
    if (CheckRegexPattern(line, message, position)) continue;
    result = (boost::wformat(L"%1% (%2%行 %3%文字目)") % message % (i + 1) % position).str();
    // The block position is the line's offset in the document, to which the offset of the error
    // within the line is added.
    MoveCaretToCharacter(*edit_, block.position(), block.text(), position);
    break;
  }
  SetPaneText(0, result);
}
