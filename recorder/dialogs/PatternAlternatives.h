#pragma once

#include <string>
#include <vector>

// A search pattern is kept as one regular expression whose alternatives are joined with "|";
// the editors show one alternative per line or per row.

// The alternatives at the top-level bars: a bar inside (), [] or {} or after a backslash stays
// in its piece. An empty pattern gives none; "a|" gives "a" and an empty piece.
std::vector<std::wstring> SplitPatternAlternatives(const std::wstring& pattern);

// The non-empty lines of the text joined with "|"; CR and LF both end a line.
std::wstring JoinPatternLines(const std::wstring& text);

// Compiles the pattern as the filters do (Boost.Regex, default perl syntax, wide text). On
// failure the Japanese message of the error and the parser's character offset.
bool CheckRegexPattern(const std::wstring& pattern, std::wstring& message, int& position);

// The message shown for a Boost.Regex error code.
std::wstring RegexErrorMessage(int code);
