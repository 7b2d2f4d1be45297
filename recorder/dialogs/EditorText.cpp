/*
 * Converts between CR LF texts and the LF text of a Qt edit box, and turns character counts into
 * the UTF-16 offsets Qt uses for carets.
 */
#include "recorder/dialogs/EditorText.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

#include "platform/ui/PlainText.h"

void SetEditorText(QPlainTextEdit& edit, const std::wstring& text) {
  std::wstring lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR before LF is dropped and a lone CR becomes LF, so both kinds end one line.
    if (text[i] == L'\r') {
      if (i + 1 < text.size() && text[i + 1] == L'\n') continue;
      lf += L'\n';
      continue;
    }
    lf += text[i];
  }
  edit.setPlainText(qvl::ui::ToQString(lf));
}

std::wstring EditorText(const QPlainTextEdit& edit) {
  const std::wstring lf = qvl::ui::FromQString(edit.toPlainText());
  std::wstring crlf;
  crlf.reserve(lf.size() + lf.size() / 16);
  for (const wchar_t c : lf) {
    if (c == L'\n') crlf += L'\r';
    crlf += c;
  }
  return crlf;
}

int Utf16Offset(const std::wstring& text, int characters) {
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(characters, 0)), text.size());
  // Where wchar_t has 32 bits, one character above U+FFFF counts as 1 but gives 2 here, its
  // surrogate pair.
  return static_cast<int>(qvl::ui::ToQString(std::wstring_view(text).substr(0, count)).size());
}

void MoveCaretToCharacter(QPlainTextEdit& edit, int lineStart, const QString& line, int offset) {
  edit.setFocus();
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(lineStart + Utf16Offset(qvl::ui::FromQString(line), offset));
  edit.setTextCursor(cursor);
  edit.ensureCursorVisible();
}
