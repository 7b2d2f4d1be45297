#pragma once

#include <string>
#include <vector>

#include "common/options/OptionPage.h"

class QTabWidget;

// An option page that is a row of tabs, each hosting a page of its own. A tab's page gets its
// window the first time the tab is selected and keeps it, hidden, until the holder's window
// goes; the holder remembers the last selected tab.
class CTabHolderDlg : public COptionPage {
public:
  static constexpr int kTabControlId = 1181;

  struct TabEntry {
    COptionPage* page;
    int templateId;
    std::wstring text;
  };

  explicit CTabHolderDlg(int templateId) : COptionPage(templateId) {}

  int SelectedTab() const { return selected_; }
  void SetSelectedTab(int index) { selected_ = index; }
  const std::vector<TabEntry>& Tabs() const { return tabs_; }
  QTabWidget* TabControl() const { return tabControl_; }
  // What a click on a tab does.
  void SelectTab(int index);

protected:
  // The derived holder's constructor lists its tabs in order.
  void AddTab(COptionPage* page, int templateId, const std::wstring& text);
  void OnInitDialog() override;
  void OnDestroy() override;
  void SizeWindow(int templateId) override;

private:
  void OnSelChange();

  std::vector<TabEntry> tabs_;
  int selected_ = 0;
  QTabWidget* tabControl_ = nullptr;
};
