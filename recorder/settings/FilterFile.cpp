// Filter.xml: every filter of the filter list, stored through the filter field table.

#include <vector>

#include "recorder/filters/FilterField.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/SettingsBinder.h"

namespace qvl::settings {
namespace {

// The table's paths and keys as wide texts, made once.
struct WideField {
  // Not owned: the entry of FilterFields() must stay in place for as long as the static list below
  // is used.
  const FilterField* field;
  std::wstring path;
  std::wstring key;
};

const std::vector<WideField>& WideFields() {
  static const std::vector<WideField> fields = [] {
    std::vector<WideField> out;
    for (const FilterField& f : FilterFields()) out.push_back({&f, WidenAscii(f.path), WidenAscii(f.key)});
    return out;
  }();
  return fields;
}

// Sets one field from the node its path names, or from the item itself when the path is empty. The
// field's kind chooses the type to read. Set runs only when the read succeeds, so a missing
// attribute keeps the value of a new CItem, not the fallback given to GetAttribute.
void ReadField(const SettingsTree& item, const WideField& wide, CReserveList::CItem& values) {
  const FilterField& field = *wide.field;
  const SettingsTree* node = wide.path.empty() ? &item : GetChildNode(&item, wide.path);
  const std::wstring& key = wide.key;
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
      // This kind is stored as the text of a child element, not as an attribute.
      if (const SettingsTree* text = GetChildNode(node, key)) field.Set(values, text->data());
      break;
  }
}

// The counterpart of ReadField, with the same rule for paths. Get returns a variant that already
// holds the field's type, and std::visit uses it to pick the matching PutAttribute overload.
void WriteField(SettingsTree* item, const WideField& wide, const CReserveList::CItem& values) {
  const FilterField& field = *wide.field;
  SettingsTree* node = wide.path.empty() ? item : PutChildNode(item, wide.path);
  const std::wstring& key = wide.key;
  const FilterStoredValue value = field.Get(values);
  if (field.kind == FilterFieldKind::ElementText) {
    // std::get throws unless the variant holds text, so a field of this kind must return a wide
    // string from Get.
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
    // A new object for each item; a shared one would carry values over into items that lack an
    // attribute.
    CReserveList::CItem values;
    for (const WideField& field : WideFields()) ReadField(item, field, values);
    // Items are appended to whatever filters already holds.
    filters.AddItem(values);
  });
}

bool RecorderSettings::SaveFilterXml() {
  SettingsTree tree;
  SettingsTree* root = PutChildNode(&tree, L"root");
  // The current version is written, not the one that was read, because the items below are written
  // in the current layout.
  PutAttribute(root, L"version", static_cast<std::int32_t>(kCurrentVersion));
  const int count = filters.GetCount();
  for (int i = 0; i < count; ++i) {
    CReserveList::CItem values;
    // An index that can't be fetched is skipped before its element is made.
    if (!filters.GetItem(i, &values)) continue;
    SettingsTree* item = AddChildNode(root, L"item");
    for (const WideField& field : WideFields()) WriteField(item, field, values);
  }
  // The tree is complete before the file is written, and the result of that write is what the
  // caller gets.
  return WriteXmlFile(tree, PathOf(kFilterFile));
}

}  // namespace qvl::settings
