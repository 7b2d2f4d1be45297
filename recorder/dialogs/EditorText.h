#pragma once

#include <string>

class QPlainTextEdit;
class QString;

// The editors keep their texts with CR LF line ends, as the settings and the callers hold them;
// the widgets hold LF.
void SetEditorText(QPlainTextEdit& edit, const std::wstring& text);
std::wstring EditorText(const QPlainTextEdit& edit);

// How many UTF-16 units of Qt the first characters of the wide text take (the regex parser
// counts characters); clamped to the text.
int Utf16Offset(const std::wstring& text, int characters);

// Focuses the edit and puts the caret offset characters (of the wide text) into the line that
// starts at lineStart, clamped to the line's end, and scrolls it into view.
void MoveCaretToCharacter(QPlainTextEdit& edit, int lineStart, const QString& line, int offset);
