/*
 * Saves replacement rules as `item` children and reads them back in the same order, which the
 * vector keeps.
 */
#include "common/xml/ReplaceRuleForm.h"

namespace sl {

void WriteReplaceRules(const XmlParser& list, const std::vector<utl::ReplaceElement>& rules) {
  for (const auto& rule : rules) {
    const XmlParser item = list.AddChild(L"item");
    item.PutAttributeBool(L"enable", rule.enable);
    item.PutAttribute(L"desc", rule.desc);
    item.PutAttribute(L"regex", rule.regex);
    item.PutAttribute(L"format", rule.format);
    item.PutAttributeBool(L"icase", rule.icase);
  }
}

utl::ReplaceElement ReadReplaceRule(const XmlParser& item) {
  utl::ReplaceElement rule;
  // Set before reading, because a getter that finds nothing leaves its target alone; an item
  // without `enable` is therefore an active rule.
  rule.enable = true;
  rule.icase = false;
  item.GetAttributeBool(L"enable", rule.enable);
  item.GetAttribute(L"desc", rule.desc);
  item.GetAttribute(L"regex", rule.regex);
  item.GetAttribute(L"format", rule.format);
  item.GetAttributeBool(L"icase", rule.icase);
  return rule;
}

void ReadReplaceRules(const XmlParser& list, std::vector<utl::ReplaceElement>& rules) {
  // Without this check, a settings file lacking the list would wipe the caller's rules.
  if (!list.HasNode()) return;
  rules.clear();
  list.ForEach(L"item", [&](const XmlParser& item) { rules.push_back(ReadReplaceRule(item)); });
}

}  // namespace sl
