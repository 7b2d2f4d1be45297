/*
 * Turns a link's class text into a LinkTarget with one regular expression whose alternatives are
 * tried in order at each position, so the leftmost marker in the text wins.
 */
#include "board/engine/LinkTarget.h"

#include <boost/regex.hpp>

#include "board/engine/ResHtmlFormatter.h"

namespace bbs {

bool ParseLinkClass(const std::wstring& classText, LinkTarget& target) {
  try {
    static const boost::wregex re(L"anchor:(\\S+)|id:(\\S+)|ref:(\\S+)|(https?:\\S+)", boost::regex_constants::perl);
    boost::wsmatch m;
    if (!boost::regex_search(classText, m, re)) return false;
    if (m[1].matched) {
      // Parsed into a local first, so a range that fails to parse leaves target untouched.
      Range r;
      if (!ParseAnchorRange(m[1].str(), r)) return false;
      target.isAnchor = true;
      target.range = r;
    } else if (m[2].matched) {
      target.isId = true;
      target.id = m[2].str();
    } else if (m[3].matched) {
      target.isRef = true;
      target.refNumber = ReadDecimal(ToHalfWidthDigits(m[3].str()));
    } else {
      target.isUrl = true;
      target.url = m[4].str();
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace bbs
