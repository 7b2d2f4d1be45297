/*
 * Supplies the row texts for replacement rules and guards the two operations that can throw,
 * visiting a rule and compiling a pattern, by turning exceptions into a false result.
 */
#include "views/ReplaceElementList.h"

#include <boost/regex.hpp>

#include "utl/TextUtility.h"

namespace utl {

void ReplaceElementList::Add() { Items()->emplace_back(true, L"", L"", L""); }

std::wstring ReplaceElementList::GetItemText(const ReplaceElement& rule, int column) const {
  switch (column) {
    case 1: return rule.desc;
    case 2: return rule.regex;
    case 3: return rule.format;
    case 4: return rule.icase ? L"○" : L"×";
    // Column 0 is the check box, which has no text.
    default: return {};
  }
}

bool ReplaceElementList::Visit(int index, const std::function<void(ReplaceElement&)>& visit) {
  // Exceptions from visit stop here, but what it changed in the rule before throwing stays
  // changed.
  try {
    if (!Valid(index)) return false;
    visit(At(index));
    return true;
  } catch (...) {
    return false;
  }
}

bool ReplaceElementList::CheckPattern(const std::wstring& pattern, bool icase, std::wstring& error) {
  try {
    // The object is built just for its constructor, which throws on a bad pattern. On success
    // error is left untouched.
    const boost::wregex re(pattern, icase ? boost::regex_constants::perl | boost::regex_constants::icase
                                          : boost::regex_constants::perl);
    return true;
  } catch (const boost::regex_error& e) {
    error = utl::ToWide(e.what());
  } catch (const std::exception& e) {
    error = utl::ToWide(e.what());
  }
  return false;
}

}  // namespace utl
