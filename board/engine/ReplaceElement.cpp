/*
 * Runs user-style text replacement rules: each enabled rule compiles its pattern on every call and
 * rewrites the text, so in a list a later rule works on the output of the earlier ones.
 */
#include "board/engine/ReplaceElement.h"

#include <utility>

#include <boost/regex.hpp>

namespace utl {

ReplaceElement::ReplaceElement(bool enable_, std::wstring desc_, std::wstring regex_, std::wstring format_)
    : enable(enable_), desc(std::move(desc_)), regex(std::move(regex_)), format(std::move(format_)) {}

bool ReplaceElement::Apply(std::wstring& text) const {
  if (!enable) return false;
  try {
    const boost::wregex re(regex, icase ? boost::regex_constants::perl | boost::regex_constants::icase
                                        : boost::regex_constants::perl);
    // The new text is assigned only once it is complete, so a throw from Boost leaves the old one.
    text = boost::regex_replace(text, re, format,
                                boost::match_single_line | boost::format_perl);
    return true;
  } catch (...) {
    return false;
  }
}

void ApplyRules(const std::vector<ReplaceElement>& rules, std::wstring& text) {
  for (const auto& rule : rules) rule.Apply(text);
}

}  // namespace utl
