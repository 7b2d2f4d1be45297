#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Composite values that the list-line and file-name templates share.

// "[" genre separator detail "]", "[" genre "]", "[" detail "]" or nothing.
std::wstring BracketGenreAndDetail(std::wstring_view genre, std::wstring_view detail,
                                   std::wstring_view separator);

// "「" comment "」", or nothing for an empty comment.
std::wstring QuoteComment(std::wstring_view comment);

// The non-empty parts joined by the separator.
std::wstring JoinNonEmpty(std::initializer_list<std::wstring_view> parts,
                          std::wstring_view separator);

// A number with at least the given count of digits, zero-padded ("%0*d").
std::wstring PadNumber(int value, int digits);

// Walks a $-template: every character outside a code goes to onText, the character after a "$"
// to onCode; a "$" at the very end yields nothing.
template <class OnText, class OnCode>
void WalkDollarTemplate(std::wstring_view templ, OnText onText, OnCode onCode) {
  bool dollar = false;
  for (const wchar_t c : templ) {
    if (dollar) {
      dollar = false;
      onCode(c);
    } else if (c == L'$') {
      dollar = true;
    } else {
      onText(c);
    }
  }
}
