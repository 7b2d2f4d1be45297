#pragma once

#include <string>
#include <vector>

#include "platform/types/WinTypes.h"

namespace qvl::ui {
class PropertyGrid;
class PropertyItem;
}  // namespace qvl::ui

// Makes the rows of a property-grid page and remembers the variable each row is bound to, so
// that the values can be moved between the rows and the variables both ways. The variables
// belong to the option dialog's working copies.
class CMFCPropertyGridOperator {
public:
  enum Kind {
    kGroup = 1,
    kString = 2,
    kNameCheck = 3,
    kFont = 4,
    kCombo = 5,
    kColor = 6,
    kNameCheckColor = 7,
    kNumber = 8,
    kNameCheckNumber = 9,
    kCheck = 10,
  };
  struct PropertyBinding {
    int kind = 0;
    int id = 0;             // count of bindings before it + 1; the row's item data
    bool* check = nullptr;  // the name check of kinds 3, 7 and 9
    void* value = nullptr;  // null for a group
  };

  using Item = qvl::ui::PropertyItem;

  explicit CMFCPropertyGridOperator(qvl::ui::PropertyGrid* grid = nullptr) : grid_(grid) {}
  virtual ~CMFCPropertyGridOperator() = default;

  void SetGrid(qvl::ui::PropertyGrid* grid) { grid_ = grid; }
  qvl::ui::PropertyGrid* Grid() const { return grid_; }
  const std::vector<PropertyBinding>& Bindings() const { return bindings_; }

  // Each Add makes a new row, not yet in the grid, bound to the variable.
  Item* AddGroup(const std::wstring& name);
  void AddProperty(Item* item);
  Item* AddString(const std::wstring& name, std::wstring& value, const std::wstring& description);
  Item* AddFileWithFilter(const std::wstring& name, std::wstring& value, const std::wstring& defaultExtension,
                          const std::wstring& filter, const std::wstring& description);
  Item* AddFolder(const std::wstring& name, std::wstring& value, const std::wstring& title,
                  const std::wstring& description);
  Item* AddNameCheck(bool& check, const std::wstring& name, std::wstring& value, const std::wstring& description);
  Item* AddFont(const std::wstring& name, qvl::LOGFONTW& value, const std::wstring& description);
  Item* AddCombo(const std::wstring& name, int& value, const std::wstring& description);
  Item* AddColor(const std::wstring& name, qvl::COLORREF& value, const std::wstring& description);
  Item* AddNameCheckColor(bool& check, const std::wstring& name, qvl::COLORREF& value,
                          const std::wstring& description);
  Item* AddNumber(const std::wstring& name, int& value, const std::wstring& description);
  Item* AddNameCheckNumber(bool& check, const std::wstring& name, int& value, const std::wstring& description);
  Item* AddCheck(const std::wstring& name, bool& value, const std::wstring& description);

  // Variables to rows, and rows to variables; a binding whose row is gone is skipped.
  void Load();
  void Store();

private:
  Item* Bind(Item* item, int kind, bool* check, void* value);

  qvl::ui::PropertyGrid* grid_;
  std::vector<PropertyBinding> bindings_;
};
