/*
 * Shows a stored text in a read-only edit and opens it scrolled to the end. SetText just fills the
 * text member; OnInitDialog copies it to the edit, so the text has to be set first.
 */
#include "recorder/dialogs/TextDlg.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "platform/ui/PlainText.h"
#include "recorder/dialogs/EditorText.h"

CTextDlg::CTextDlg(QWidget* parent) : EditorDialog(parent) {
  edit_ = new QPlainTextEdit(this);
  edit_->setReadOnly(true);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A read-only edit still shows its caret and selection, so a line can be picked and copied.
  edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  AddStatusPane(0);
}

// Dropping CR first keeps an existing CR LF from getting a second CR: "a\r\nb\n" becomes
// "a\r\nb\r\n". A lone CR vanishes. The reserve leaves a sixteenth more room for the added CRs.
void CTextDlg::SetText(const std::wstring& value) {
  text.clear();
  text.reserve(value.size() + value.size() / 16);
  for (const wchar_t c : value) {
    if (c == L'\r') continue;
    if (c == L'\n') text += L'\r';
    text += c;
  }
}

void CTextDlg::OnInitDialog() {
  setWindowTitle(qvl::ui::ToQString(title.empty() ? std::wstring(L"エディタ") : title));
  SetEditorText(*edit_, text);
  SetPaneText(0, L"");
  PlaceWindow(QSize(500, 400));
  RecalcLayout();
  edit_->setFocus();
  QTextCursor cursor = edit_->textCursor();
  cursor.movePosition(QTextCursor::End);
  edit_->setTextCursor(cursor);
  edit_->ensureCursorVisible();
  // The bar's maximum depends on the text and the edit's height, so this comes after both are set.
  edit_->verticalScrollBar()->setValue(edit_->verticalScrollBar()->maximum());
}

void CTextDlg::RecalcLayout() { edit_->setGeometry(WorkingRect(4, 4)); }
