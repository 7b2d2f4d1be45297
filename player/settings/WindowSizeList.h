/*
 * Supplies the check state and cell text of window-size entries to the list template.
 */
#pragma once

#include <string>
#include <vector>

#include "player/settings/WindowSize.h"
#include "utl/TemplateList.h"

namespace utl {

// The window-size list: the check box is `enabled`, column 1 "widthxheight".
class WindowSizeList : public TemplateList<std::vector<sl::WindowSize>> {
public:
  using TemplateList::TemplateList;

  bool IsItemChecked(const sl::WindowSize& entry) const override { return entry.enabled; }
  // The assignment's value is returned, so the caller gets the new state, not the old one.
  bool ToggleItemCheck(sl::WindowSize& entry) override { return entry.enabled = !entry.enabled; }
  std::wstring GetItemText(const sl::WindowSize& entry, int column) const override {
    // 800 by 600 gives "800x600"; column 0 gives no text.
    return column == 1 ? std::to_wstring(entry.width) + L"x" + std::to_wstring(entry.height) : std::wstring();
  }
};

}  // namespace utl
