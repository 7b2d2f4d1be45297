/*
 * Declares the page that owns the working look, its tab pages and the preview they share. The page
 * is itself the IResPreview its tabs receive, so their edits reach the sample view through it.
 * Plain public members carry the look, the presets and the tab choice in before the window is
 * built and out after it goes.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "player/options/DisplayResBackDlg.h"
#include "player/options/DisplayResBoxDlg.h"
#include "player/options/DisplayResColor1Dlg.h"
#include "player/options/DisplayResColor2Dlg.h"
#include "player/options/DisplayResColor3Dlg.h"
#include "player/options/DisplayResFormat1Dlg.h"
#include "player/options/DisplayResFormat2Dlg.h"
#include "player/options/DisplayResIDDlg.h"
#include "player/options/DisplayResLatestDlg.h"
#include "common/options/OptionPage.h"
#include "player/options/ResPreview.h"
#include "player/settings/ResConfig.h"
#include "player/window/ResSampleView.h"
#include "player/window/TemplateComboBox.h"

class QTabWidget;

// "レスポップアップ": the post overlay's look on nine tabs over one preview, with named presets.
// The sub-pages write straight into the working copy; the presets go back into `presets` when
// the page's window goes.
class CDisplayResDlg : public COptionPage, public IResPreview {
public:
  static constexpr int kTemplateId = 173;
  static constexpr int kTabControlId = 1181;

  // Joins a tab position to its page. The pointer is borrowed from a member, and `reload` calls
  // that page's UpdateControls.
  struct Tab {
    COptionPage* page;
    int index;
    std::function<void()> reload;
  };

  CDisplayResDlg();
  ~CDisplayResDlg() override;

  // Used when the window is built, if in range, and updated on each tab change, so a reopened
  // window returns to the same tab.
  int selectedTab = 0;
  // The tabs hold this by reference. After assigning it while the window is open, call
  // RefreshPages, or the controls and preview keep the old look.
  sl::ResConfig config;
  // Read once when the window is built; changes made while it is open are overwritten on
  // destruction.
  std::vector<std::pair<std::wstring, sl::ResConfig>> presets;

  sl::ResConfig& PreviewConfig() override;
  void SetSampleFont(const qvl::LOGFONTW& font) override;
  void InvalidatePreview() override;

  void RefreshPages();
  void OnAllDefault();
  void OnBlack();
  void OnPresetChosen();
  void OnAdd();
  void OnDelete();
  void SelectTab(int index);

  // This and the next two accessors give null before OnInitDialog and after OnDestroy.
  CResSampleView* SampleView() const { return preview_; }
  CTemplateComboBox<sl::ResConfig>* Combo() const { return combo_; }
  QTabWidget* TabControl() const { return tabs_; }
  const std::vector<Tab>& Tabs() const { return tabList_; }

protected:
  void OnInitDialog() override;
  void OnDestroy() override;

private:
  void AddTab(const QString& text, CDisplayResSubDlg& page, int index);
  void OnSelChange();

  // Declared after `config`, which the sub-pages refer to, so they are built after it and
  // destroyed before it.
  CDisplayResFormat1Dlg format1_;
  CDisplayResFormat2Dlg format2_;
  CDisplayResIDDlg id_;
  CDisplayResColor1Dlg color1_;
  CDisplayResColor2Dlg color2_;
  CDisplayResColor3Dlg color3_;
  CDisplayResBoxDlg box_;
  CDisplayResLatestDlg latest_;
  CDisplayResBackDlg back_;
  std::vector<Tab> tabList_;
  // Qt parents own these widgets; OnDestroy only clears the pointers.
  CResSampleView* preview_ = nullptr;
  CTemplateComboBox<sl::ResConfig>* combo_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  sl::ResConfig previewFallback_;  // the preview's copy while there is no window
};
