#pragma once

#include <functional>
#include <string>

#include "common/controls/GridRow.h"
#include "common/controls/TextElement.h"

// Every text run of a row in order, each followed by "|", each cell closed by "#".
inline std::wstring RowTexts(const layout::GridRow& row) {
  std::wstring out;
  std::function<void(const layout::BaseElement&)> walk = [&](const layout::BaseElement& element) {
    if (const auto* text = dynamic_cast<const layout::TextElement*>(&element)) {
      out += text->Text() + L"|";
    } else if (const auto* block = dynamic_cast<const layout::BaseLayout*>(&element)) {
      for (const auto& child : block->Children()) walk(*child);
    }
  };
  for (const auto& cell : row.Cells()) {
    walk(*cell->Content());
    out += L"#";
  }
  return out;
}
