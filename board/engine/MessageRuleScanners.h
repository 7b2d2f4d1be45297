#pragma once

#include <string>

namespace bbs {

// Replaces like boost::regex_replace(text, wregex(regex, perl), format, match_single_line |
// format_perl) for the rules whose expression and replacement are known here (a plain literal
// with a plain replacement, and the shipped message rules), which are scanned by hand. False,
// text untouched, for any other rule: that one takes the regex engine.
bool ApplyKnownMessageRule(const std::wstring& regex, const std::wstring& format, bool icase,
                           std::wstring& text);

}  // namespace bbs
