#include "recorder/dialogs/EditorText.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

#include "platform/ui/PlainText.h"

void SetEditorText(QPlainTextEdit& edit, const std::wstring& text) {
  std::wstring lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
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

void MoveCaretToCharacter(QPlainTextEdit& edit, int lineStart, const QString& line, int offset) {
  // The parser counts characters; Qt counts UTF-16 units.
  const std::wstring wide = qvl::ui::FromQString(line);
  const std::size_t characters = std::min<std::size_t>(static_cast<std::size_t>(std::max(offset, 0)), wide.size());
  const int units = static_cast<int>(qvl::ui::ToQString(wide.substr(0, characters)).size());
  edit.setFocus();
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(lineStart + units);
  edit.setTextCursor(cursor);
  edit.ensureCursorVisible();
}
