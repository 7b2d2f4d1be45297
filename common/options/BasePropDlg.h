#pragma once

#include <climits>
#include <string>

#include "platform/ui/PropertyItem.h"
#include "common/options/MFCPropertyGridOperator.h"
#include "common/options/OptionPage.h"
#include "common/boardconfig/PageViewState.h"

class QCheckBox;
class QPushButton;

namespace qvl::ui {
class PropertyGrid;
class PropertyItem;
}  // namespace qvl::ui

// The view state the option dialog keeps for each property-grid page.
using OptionPageState = sl::PageViewState;

// A property-grid option page: the grid, "すべてデフォルト" and "詳細表示". The page fills its
// grid in OnInitDialog (after this base's) and stores it back when its window goes.
class CBasePropDlg : public COptionPage {
public:
  static constexpr int kTabTemplate = 247;   // inside a tabbed page
  static constexpr int kTreeTemplate = 249;  // straight in the option tree
  static constexpr int kBrowserTemplate = 178;  // a page of the board browser's option tree
  static constexpr int kAllDefaultId = 1059;
  static constexpr int kShowDetailsId = 1254;

  using Item = qvl::ui::PropertyItem;

  explicit CBasePropDlg(OptionPageState* state);

  // Grid to the bound record; most pages store and nothing else.
  virtual void Apply();
  // The defaults of the page's own fields into the record, then a reload.
  virtual void ResetToDefault() = 0;

  qvl::ui::PropertyGrid* Grid() const { return grid_; }
  CMFCPropertyGridOperator& Operator() { return operator_; }
  QPushButton* AllDefaultButton() const { return allDefault_; }
  QCheckBox* ShowDetailsCheck() const { return showDetails_; }

  void OnAllDefault();
  void OnShowDetails();

protected:
  void OnInitDialog() override;
  void OnDestroy() override;
  // A group put into the grid, and rows put into a group.
  Item* AddGroupRow(const std::wstring& name);
  Item* AddCheckRow(Item* group, const std::wstring& name, bool& value, const std::wstring& description = L"");
  Item* AddNumberRow(Item* group, const std::wstring& name, int& value, int minimum, int maximum,
                     const std::wstring& description = L"");
  Item* AddTextRow(Item* group, const std::wstring& name, std::wstring& value, const std::wstring& description = L"");
  void SizeWindow(int templateId) override;

private:
  OptionPageState* state_;
  CMFCPropertyGridOperator operator_;
  qvl::ui::PropertyGrid* grid_ = nullptr;
  QPushButton* allDefault_ = nullptr;
  QCheckBox* showDetails_ = nullptr;
};
