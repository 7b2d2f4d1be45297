// Filter.xml: every filter of the filter list, stored through the filter field table.

#include "recorder/filters/FilterField.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/SettingsBinder.h"

namespace qvl::settings {
namespace {

void ReadField(const SettingsTree& item, const FilterField& field, CReserveList::CItem& values) {
  const SettingsTree* node = field.path.empty() ? &item : GetChildNode(&item, WidenAscii(field.path));
  const std::wstring key = WidenAscii(field.key);
  switch (field.kind) {
    case FilterFieldKind::Flag:
    case FilterFieldKind::FlagBit: {
      bool value = false;
      if (GetAttribute(node, key.c_str(), value, false)) field.Set(values, value);
      break;
    }
    case FilterFieldKind::Integer: {
      std::int32_t value = 0;
      if (GetAttribute(node, key.c_str(), value, 0)) field.Set(values, value);
      break;
    }
    case FilterFieldKind::Colour: {
      std::uint32_t value = 0;
      if (GetAttribute(node, key.c_str(), value, 0u)) field.Set(values, static_cast<COLORREF>(value));
      break;
    }
    case FilterFieldKind::Text: {
      std::wstring value;
      if (GetAttribute(node, key.c_str(), value, std::wstring())) field.Set(values, value);
      break;
    }
    case FilterFieldKind::ElementText:
      if (const SettingsTree* text = GetChildNode(node, key)) field.Set(values, text->data());
      break;
  }
}

void WriteField(SettingsTree* item, const FilterField& field, const CReserveList::CItem& values) {
  SettingsTree* node = field.path.empty() ? item : PutChildNode(item, WidenAscii(field.path));
  const std::wstring key = WidenAscii(field.key);
  const FilterStoredValue value = field.Get(values);
  if (field.kind == FilterFieldKind::ElementText) {
    PutChildNode(node, key)->data() = std::get<std::wstring>(value);
    return;
  }
  std::visit([&](const auto& v) { PutAttribute(node, key.c_str(), v); }, value);
}

}  // namespace

void RecorderSettings::ReadFilterXml() {
  SettingsTree tree;
  ReadTree(kFilterFile, tree);
  const SettingsTree* root = GetChildNode(&tree, L"root");
  GetAttribute(root, L"version", filterVersion, kCurrentVersion);
  ForEachChild(root, L"item", [&](const SettingsTree& item) {
    CReserveList::CItem values;
    for (const FilterField& field : FilterFields()) ReadField(item, field, values);
    filters.AddItem(values);
  });
}

bool RecorderSettings::SaveFilterXml() {
  SettingsTree tree;
  SettingsTree* root = PutChildNode(&tree, L"root");
  PutAttribute(root, L"version", static_cast<std::int32_t>(kCurrentVersion));
  const int count = filters.GetCount();
  for (int i = 0; i < count; ++i) {
    CReserveList::CItem values;
    if (!filters.GetItem(i, &values)) continue;
    SettingsTree* item = AddChildNode(root, L"item");
    for (const FilterField& field : FilterFields()) WriteField(item, field, values);
  }
  return WriteXmlFile(tree, PathOf(kFilterFile));
}

}  // namespace qvl::settings
