/*
 * Cuts a text at each match of a break pattern and hands the pieces to a callback as strings of
 * their own.
 */
#include "utl/LineSplit.h"

#include <boost/regex.hpp>

namespace utl {

namespace {

const boost::wregex& BreakPattern(bool mode) {
  // CR LF comes first so that the pair counts as one break; otherwise it would yield an extra
  // empty line.
  static const boost::wregex plain(LR"(\r\n|[\n\v\f\r\x{85}\x{2028}\x{2029}])");
  static const boost::wregex blanks(LR"([ \t\x{3000}]*(?:\r\n|[\n\v\f\r\x{85}\x{2028}\x{2029}])[ \t\x{3000}]*)");
  return mode ? blanks : plain;
}

}  // namespace

void ForEachLine(std::wstring_view text, bool mode, const std::function<void(const std::wstring& line)>& each) {
  const wchar_t* begin = text.data();
  const wchar_t* end = text.data() + text.size();
  const wchar_t* start = begin;
  boost::wcregex_iterator it(begin, end, BreakPattern(mode));
  for (; it != boost::wcregex_iterator(); ++it) {
    const auto& match = (*it)[0];
    each(std::wstring(start, match.first));
    start = match.second;
  }
  if (start != end) each(std::wstring(start, end));
}

}  // namespace utl
