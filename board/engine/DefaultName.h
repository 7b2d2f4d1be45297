#pragma once

#include <string>

namespace bbs {

// The blanks trimmed around names: white space and the ideographic space.
bool IsNameBlank(wchar_t c);

// The board's default name with the blanks around it trimmed.
std::wstring TrimDefaultName(const std::wstring& defaultName);

// Whether a name (or one piece of it between bold tags) is only the board's default name, with
// any blanks and HTML tags around it: what name format 1 hides. defaultName is taken as plain
// text, whatever punctuation it holds; trimmed: already through TrimDefaultName.
bool IsDefaultName(const std::wstring& text, const std::wstring& trimmed);

}  // namespace bbs
