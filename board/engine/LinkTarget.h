#pragma once

#include <string>

#include "board/engine/Range.h"

namespace bbs {

// What a link's class text names; a parse sets the fields of one kind only.
struct LinkTarget {
  bool isAnchor = false;
  Range range;
  bool isId = false;
  std::wstring id;
  bool isRef = false;
  int refNumber = 0;
  bool isUrl = false;
  std::wstring url;
};

// "anchor:3-5", "id:XXXX", "ref:12" or an http(s) address anywhere in the class text. False,
// target untouched, for anything else.
bool ParseLinkClass(const std::wstring& classText, LinkTarget& target);

}  // namespace bbs
