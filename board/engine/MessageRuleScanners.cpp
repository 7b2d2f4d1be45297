/*
 * Applies a message rule to a text by direct scanning, with the result the regex engine would
 * give. ApplyKnownMessageRule first tries the rule as a plain literal, then compares its
 * expression and format with a table that points to the scanners. The passes that build a new
 * string remember in copied how far the source has been taken over, append the stretch before each
 * match and swap the result in at the end.
 */
#include "board/engine/MessageRuleScanners.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace bbs {
namespace {

constexpr std::wstring_view kBr = L"<br>";

// [ 　] of the rules.
bool IsSpaceOrIdeographicSpace(wchar_t c) { return c == L' ' || c == L'\u3000'; }

// i may equal the length, where compare sees an empty rest and the answer is false; past the
// length compare throws, so the scanners keep i within the text.
bool BrAt(const std::wstring& s, std::size_t i) { return s.compare(i, kBr.size(), kBr) == 0; }

// An empty expression is refused because ReplaceLiteral would find it at every position and never
// advance.
bool IsPlainLiteral(const std::wstring& regex) {
  if (regex.empty()) return false;
  for (const wchar_t c : regex) {
    switch (c) {
      case L'.': case L'[': case L']': case L'{': case L'}': case L'(': case L')': case L'\\':
      case L'*': case L'+': case L'?': case L'|': case L'^': case L'$':
        return false;
      default:
        break;
    }
  }
  return true;
}

bool IsPlainFormat(const std::wstring& format) {
  return format.find_first_of(L"$\\") == std::wstring::npos;
}

void ReplaceLiteral(const std::wstring& what, const std::wstring& with, std::wstring& text) {
  std::size_t at = text.find(what);
  if (at == std::wstring::npos) return;
  std::wstring out;
  out.reserve(text.size());
  std::size_t copied = 0;
  while (at != std::wstring::npos) {
    out.append(text, copied, at - copied);
    out += with;
    copied = at + what.size();
    at = text.find(what, copied);
  }
  out.append(text, copied);
  text.swap(out);
}

// ^([ 　]*<br>)+  ->  ""
void DropLeadingBreaks(std::wstring& text) {
  std::size_t end = 0;
  for (;;) {
    std::size_t p = end;
    while (p < text.size() && IsSpaceOrIdeographicSpace(text[p])) ++p;
    if (!BrAt(text, p)) break;
    // end moves only past a complete group, so blanks with no break behind them stay: " <br> a"
    // becomes " a".
    end = p + kBr.size();
  }
  if (end > 0) text.erase(0, end);
}

// (<br>[ 　]*)+$  ->  ""
void DropTrailingBreaks(std::wstring& text) {
  std::size_t start = text.size();
  for (std::size_t pos = text.size();;) {
    std::size_t p = pos;
    while (p > 0 && IsSpaceOrIdeographicSpace(text[p - 1])) --p;
    if (p < kBr.size() || !BrAt(text, p - kBr.size())) break;
    // Only blanks behind a break go with it: in "a <br> <br> " start moves from 12 to 7, then to
    // 2, leaving "a ".
    pos = start = p - kBr.size();
  }
  if (start < text.size()) text.erase(start);
}

// ^[ 　]|(<br>)[ 　]  ->  "$1"
void DropBlankAfterLineStart(std::wstring& text) {
  std::wstring out;
  std::size_t i = 0;
  std::size_t copied = 0;
  bool changed = false;
  if (!text.empty() && IsSpaceOrIdeographicSpace(text[0])) {
    copied = i = 1;
    changed = true;
  }
  while ((i = text.find(kBr, i)) != std::wstring::npos) {
    const std::size_t after = i + kBr.size();
    if (after < text.size() && IsSpaceOrIdeographicSpace(text[after])) {
      out.append(text, copied, after - copied);
      copied = i = after + 1;
      changed = true;
    } else {
      i = after;
    }
  }
  if (!changed) return;
  out.append(text, copied);
  text.swap(out);
}

// [ 　](<br>)|[ 　]$  ->  "$1"
void DropBlankBeforeLineEnd(std::wstring& text) {
  std::wstring out;
  std::size_t copied = 0;
  bool changed = false;
  for (std::size_t i = 0; i < text.size();) {
    if (!IsSpaceOrIdeographicSpace(text[i])) {
      ++i;
      continue;
    }
    if (BrAt(text, i + 1)) {
      out.append(text, copied, i - copied);
      // copied stops in front of the break, so the next append keeps it while only the blank is
      // lost.
      copied = i + 1;
      i += 1 + kBr.size();
      changed = true;
    } else if (i + 1 == text.size()) {
      out.append(text, copied, i - copied);
      copied = i + 1;
      ++i;
      changed = true;
    } else {
      ++i;
    }
  }
  if (!changed) return;
  out.append(text, copied);
  text.swap(out);
}

// ([ 　]*<br>){2,}  ->  "<br><br>"
void FoldBlankLines(std::wstring& text) {
  std::wstring out;
  std::size_t copied = 0;
  bool changed = false;
  for (std::size_t s = 0; s < text.size();) {
    if (!IsSpaceOrIdeographicSpace(text[s]) && text[s] != L'<') {
      ++s;
      continue;
    }
    int groups = 0;
    std::size_t end = s;
    std::size_t firstBlanksEnd = s;
    for (;;) {
      std::size_t p = end;
      while (p < text.size() && IsSpaceOrIdeographicSpace(text[p])) ++p;
      if (groups == 0) firstBlanksEnd = p;
      if (!BrAt(text, p)) break;
      end = p + kBr.size();
      ++groups;
    }
    // A single break is no blank line and stays with its blanks; "a <br> <br>b" counts two groups
    // from the first blank and becomes "a<br><br>b".
    if (groups < 2) {
      // The blanks after s lead to the same breaks, so they fail too.
      s = std::max(s + 1, firstBlanksEnd);
      continue;
    }
    out.append(text, copied, s - copied);
    out += L"<br><br>";
    copied = s = end;
    changed = true;
  }
  if (!changed) return;
  out.append(text, copied);
  text.swap(out);
}

struct KnownRule {
  std::wstring_view regex;
  std::wstring_view format;
  void (*apply)(std::wstring&);
};

// Rows match by exact text, and each scanner has its replacement built in, so a changed expression
// or format needs its function changed with it.
constexpr KnownRule kKnownRules[] = {
    {L"^([ 　]*<br>)+", L"", DropLeadingBreaks},
    {L"(<br>[ 　]*)+$", L"", DropTrailingBreaks},
    {L"^[ 　]|(<br>)[ 　]", L"$1", DropBlankAfterLineStart},
    {L"[ 　](<br>)|[ 　]$", L"$1", DropBlankBeforeLineEnd},
    {L"([ 　]*<br>){2,}", L"<br><br>", FoldBlankLines},
};

}  // namespace

bool ApplyKnownMessageRule(const std::wstring& regex, const std::wstring& format, bool icase,
                           std::wstring& text) {
  // The scanners compare exact case, so a case-blind rule, which would also have to match "<BR>",
  // is left to the engine.
  if (icase) return false;
  if (IsPlainLiteral(regex) && IsPlainFormat(format)) {
    ReplaceLiteral(regex, format, text);
    return true;
  }
  for (const KnownRule& rule : kKnownRules) {
    if (regex == rule.regex && format == rule.format) {
      rule.apply(text);
      return true;
    }
  }
  return false;
}

}  // namespace bbs
