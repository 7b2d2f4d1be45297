#pragma once

#include <string>
#include <vector>

namespace utl {

// One text replacement rule: a regular expression and a "$1"-style replacement.
struct ReplaceElement {
  bool enable = false;
  std::wstring desc;
  std::wstring regex;
  std::wstring format;
  bool icase = false;

  ReplaceElement() = default;
  ReplaceElement(bool enable, std::wstring desc, std::wstring regex, std::wstring format);

  // Replaces every match ("^" and "$" only at the ends of the whole text, "." matches line
  // breaks). False, text unchanged, when disabled or the pattern is broken.
  bool Apply(std::wstring& text) const;
};

// Applies each rule in order; disabled and broken rules are skipped.
void ApplyRules(const std::vector<ReplaceElement>& rules, std::wstring& text);

}  // namespace utl
