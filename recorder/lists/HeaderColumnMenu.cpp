/*
 * Turns a column table into a header menu: three fixed commands, then one checkable item per
 * column entry.
 */
#include "recorder/lists/HeaderColumnMenu.h"

#include "recorder/settings/ColumnSettingTable.h"

std::vector<qvl::ui::MenuItemSpec> HeaderColumnMenu::Build(const ColumnSettingTable& table) const {
  using qvl::ui::MenuItemSpec;
  std::vector<MenuItemSpec> items;
  items.push_back({settingsId, L"リストヘッダの設定(&C)..."});
  items.push_back(MenuItemSpec::Separator());
  items.push_back({allId, L"すべて(&A)"});
  items.push_back({compactId, L"コンパクト(&S)"});
  const auto& entries = table.Entries();
  if (!entries.empty()) items.push_back(MenuItemSpec::Separator());
  for (size_t i = 0; i < entries.size() && i < kMaxColumnItems; ++i) {
    const int kind = entries[i].kind;
    MenuItemSpec item;
    // The ID follows the table position, not the kind: entry 3 with a first ID of 35400 gets
    // 35403.
    item.id = firstColumnId + static_cast<int>(i);
    // A kind outside the captions leaves the text empty, but the item still keeps its place.
    if (kind >= 0 && static_cast<size_t>(kind) < captions.size()) item.text = captions[static_cast<size_t>(kind)];
    item.checkable = true;
    item.checked = entries[i].enable != 0;
    // Kinds from 0 up to fixedKinds are greyed out; negative kinds stay selectable.
    item.enabled = kind < 0 || kind >= fixedKinds;
    items.push_back(std::move(item));
  }
  return items;
}
