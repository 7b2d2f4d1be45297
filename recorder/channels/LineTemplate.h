#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The list-line template language of the channel and download lists and the information bars:
// $-codes for a channel's values, groups in braces that vanish when none of their codes has a
// value, and $n / $s separators that appear only between two non-empty pieces.

// The values of one channel that the codes insert.
struct LineTemplateValues {
  std::span<const std::wstring> texts;  // the 20 texts in index.txt order
  int listeners = 0;
  int relays = 0;
  int bitrate = 0;
  int uptimeMinutes = -1;  // negative: the channel has none, $F shows the uptime text
  std::wstring_view filterName;
  std::wstring_view ypName;
  std::wstring_view ypUrl;
};

// The longest text a rendering gives.
inline constexpr std::size_t kLineTemplateMaxLength = 2047;

// Resolves the groups, innermost first, then renders the rest. The result is cut to 2047
// characters and then to bufferSize - 1, as the caller's buffer would cut it. Fails for
// unbalanced braces, a bufferSize of 0, or missing values outside preview; the output is then
// untouched. In preview each code shows its name and values may be null. Line-break mode writes
// "\r\n" for line breaks.
bool ExpandLineTemplate(bool preview, bool lineBreakMode, std::wstring_view templ,
                        std::wstring& output, std::size_t bufferSize,
                        const LineTemplateValues* values);

// Substitutes the codes of a template without groups. In group mode codeCount receives the
// number of codes that produced a value.
bool RenderLineTemplate(std::wstring_view templ, std::wstring& output, bool preview,
                        bool lineBreakMode, bool groupMode, int* codeCount,
                        const LineTemplateValues* values);

// The innermost group: groupCount is the number of "{" met before the first "}" (0: no group,
// the range is the whole text); [begin, end] holds both braces. Fails for a "}" without "{"
// and for a "{" without "}".
bool FindTemplateGroup(std::wstring_view text, int& groupCount, std::size_t& begin,
                       std::size_t& end);
