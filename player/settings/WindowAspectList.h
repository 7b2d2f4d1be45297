#pragma once

#include <string>
#include <vector>

#include "player/settings/WindowAspect.h"
#include "utl/TemplateList.h"

namespace utl {

// The aspect list: one column "x:y" and no check boxes, as every entry is offered.
class WindowAspectList : public TemplateList<std::vector<sl::WindowAspect>> {
public:
  using TemplateList::TemplateList;

  std::wstring GetItemText(const sl::WindowAspect& entry, int column) const override {
    return column == 0 ? std::to_wstring(entry.x) + L":" + std::to_wstring(entry.y) : std::wstring();
  }
};

}  // namespace utl
