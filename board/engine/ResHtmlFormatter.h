#pragma once

#include <string>
#include <vector>

#include <boost/regex.hpp>

#include "board/engine/Range.h"

namespace bbs {

wchar_t ToHalfWidthDigit(wchar_t ch);
std::wstring ToHalfWidthDigits(const std::wstring& text);
// Reads a base-10 number the way wcstol does (leading blanks and a sign accepted, stops at
// the first other character, no digits read as 0), clipped to the 32-bit range.
int ReadDecimal(const std::wstring& text);
// "5", "3-5", "５－３", "1-9-4": smallest to largest of the pieces. False for an empty text.
bool ParseAnchorRange(const std::wstring& text, Range& range);
// "ttp:", "tps:", "ftp:" ... -> "http:" / "https:". False (unchanged) for any other scheme.
bool FixUrlScheme(std::wstring& scheme);
bool MakeUrlLink(std::wstring& text, std::wstring& url);
void MakeAnchorLink(std::wstring& text, std::vector<Range>& anchors);
bool MakeIdLink(std::wstring& text, std::wstring& id);
// Escapes & " < > for a double-quoted attribute value.
std::wstring EscapeAttribute(const std::wstring& text);

// One link of the message grammar:
//   ([a-zA-Z0-9_]*:)(//[a-zA-Z0-9_#$@&!?~:;.,=%/*+\-]+)        a URL
//   |(>>?)(range(?:,range)*)   with > as "&gt;" or U+FF1E, digits, "-" and "," also full-width
//   |ID:([!-~]{8}[OQo0]?)
struct LinkMatch {
  enum Kind { kUrl, kAnchor, kId };
  std::size_t begin = 0;
  std::size_t end = 0;
  Kind kind = kUrl;
};
// The first link at or after `from`, found by a hand scanner; false when there is none.
bool FindLink(const std::wstring& text, std::size_t from, LinkMatch& match);
// The same found by the regular expression above: the reference of the scanner.
bool FindLinkByRegex(const std::wstring& text, std::size_t from, LinkMatch& match);

// The replacement of one link match of the message grammar.
class ResHtmlFormatter {
public:
  ResHtmlFormatter(std::vector<std::wstring>& urls, std::vector<Range>& anchors) : urls_(urls), anchors_(anchors) {}
  std::wstring operator()(const boost::wsmatch& match) const;
  std::wstring operator()(LinkMatch::Kind kind, std::wstring text) const;

private:
  std::vector<std::wstring>& urls_;
  std::vector<Range>& anchors_;
};

// Rewrites the message with URL, anchor and ID links, collecting the URLs and the anchor
// ranges (a name that is only a number counts as an anchor too). Never throws.
void FormatResHtml(const std::wstring& name, std::wstring& message, std::vector<std::wstring>& urls,
                   std::vector<Range>& anchors);

}  // namespace bbs
