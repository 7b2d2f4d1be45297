#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace utl {

// Calls each with every line of the text, in order, without its line break. Mode false splits at
// CR LF, LF, CR and the other logical newlines; mode true also takes the blanks around a break.
// An empty text, or the empty rest after a final break, gives no line.
void ForEachLine(std::wstring_view text, bool mode, const std::function<void(const std::wstring& line)>& each);

}  // namespace utl
