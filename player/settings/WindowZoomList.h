#pragma once

#include <string>
#include <vector>

#include "player/settings/WindowZoom.h"
#include "utl/TemplateList.h"

namespace utl {

// The zoom list as the list control shows it: the check box is `enabled`, column 1 the percent.
class WindowZoomList : public TemplateList<std::vector<sl::WindowZoom>> {
public:
  using TemplateList::TemplateList;

  bool IsItemChecked(const sl::WindowZoom& entry) const override { return entry.enabled; }
  bool ToggleItemCheck(sl::WindowZoom& entry) override { return entry.enabled = !entry.enabled; }
  std::wstring GetItemText(const sl::WindowZoom& entry, int column) const override {
    return column == 1 ? std::to_wstring(entry.percent) + L"%" : std::wstring();
  }
};

}  // namespace utl
