#pragma once

#include <boost/regex.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the filters, the channel search, the block list and the window commands.
//
// Width- and case-insensitive search. A width-insensitive pattern first has its full-width
// metacharacters escaped (EscapeFullWidthRegexMetachars), then pattern and text are folded to
// half-width (ToHalfWidth); case is left to the regex icase option (the C.UTF-8 global locale
// makes it work beyond ASCII).
//
// For a pass over many texts, compile once with CompileRegexWithOptions and search each text with
// RegexSearch, folding the text with ToHalfWidth first when the pattern was compiled with
// ignoreWidth. RegexMatchWithOptions is both steps for one text.

// Searches pattern anywhere in text. A pattern that does not compile, or an engine error (memory,
// complexity limit), gives false.
bool RegexMatchWithOptions(const std::wstring& text, const std::wstring& pattern, bool ignoreCase,
                           bool ignoreWidth);

// The compiled form of a pattern as RegexMatchWithOptions uses it (Boost perl syntax); nullopt
// when it does not compile.
std::optional<boost::wregex> CompileRegexWithOptions(const std::wstring& pattern, bool ignoreCase,
                                                     bool ignoreWidth);

// The pattern text CompileRegexWithOptions compiles: with ignoreWidth its full-width
// metacharacters escaped, then folded to half-width.
std::wstring PrepareRegexPattern(const std::wstring& pattern, bool ignoreWidth);

// The alternatives of a prepared pattern that is nothing but literal texts joined by "|" (a
// backslash before a metacharacter keeps it literal), so a substring search of each finds
// exactly what the regex finds; nullopt when anything else appears (an empty alternative too).
std::optional<std::vector<std::wstring>> LiteralAlternatives(std::wstring_view prepared);

// Searches a compiled pattern anywhere in text (already folded when the pattern ignores width).
// An engine error gives false.
bool RegexSearch(const boost::wregex& pattern, const std::wstring& text);

// Folds the text to half-width in place (platform/text/WidthFold.h). Returns the folded length
// when a character changed, 0 when the text is unchanged.
std::size_t ToHalfWidth(std::wstring& text);
std::size_t ToHalfWidthInPlace(std::wstring& text);  // the same; the name the filter code uses

// ［｛（）￥＊＋？｜＾＄ and also ． ＼ become a backslash and their half-width form, so they stay
// literal through the folding. Returns true (false, text unchanged, on an exception).
bool EscapeFullWidthRegexMetachars(std::wstring& text);

// Backslash before each of [ { ( ) \ * + ? | ^ $ and "." so the result matches the literal
// text only ("A.B" does not match "AxB"). Returns true (false, text unchanged, on an exception).
bool EscapeRegexMetachars(std::wstring& text);

// UTF-8 (never the process locale). Conversion stops at a zero character, as the C runtime's
// does; an invalid input gives an empty text.
std::wstring NarrowToWide(std::string_view text);
std::string WideToNarrow(std::wstring_view text);

// A space becomes "+", A-Z a-z 0-9 - _ . * stay, everything else is written as its UTF-8 bytes,
// each "%XX" with upper-case hex digits. Replaces output; returns true (false on an exception).
bool UrlEncode(std::wstring_view input, std::wstring& output);

// The number in decimal with a comma between each group of three digits ("67,890").
std::wstring FormatThousands(long long value);

// The host name of a TIP ("192.0.2.10:7144"): a forward-confirmed reverse look-up of the part
// before the first ':' through qvl::net::CurrentResolver(); the address part when no name is
// found (empty only when the address part is empty).
std::wstring HostNameOfAddress(const std::wstring& tip);
