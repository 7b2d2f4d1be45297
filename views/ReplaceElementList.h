#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/engine/ReplaceElement.h"
#include "utl/TemplateList.h"

namespace utl {

// The replacement rules of a settings record as list rows: the check box is the rule's
// enable flag; columns check, description, pattern, replacement, case flag.
class ReplaceElementList : public TemplateList<std::vector<ReplaceElement>> {
public:
  using TemplateList::TemplateList;

  void Add() override;
  bool IsItemChecked(const ReplaceElement& rule) const override { return rule.enable; }
  bool ToggleItemCheck(ReplaceElement& rule) override { return rule.enable = !rule.enable; }
  std::wstring GetItemText(const ReplaceElement& rule, int column) const override;

  // Calls visit on the rule at index; false when there is none or visit throws.
  bool Visit(int index, const std::function<void(ReplaceElement&)>& visit);
  // Replaces every rule (the reset to defaults).
  void Assign(std::vector<ReplaceElement> rules) { *Items() = std::move(rules); }

  // Whether the pattern compiles as the rules compile it; error gets the reason when not.
  static bool CheckPattern(const std::wstring& pattern, bool icase, std::wstring& error);
};

}  // namespace utl
