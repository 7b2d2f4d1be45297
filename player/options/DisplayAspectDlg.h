/*
 * Declares a page whose list adapter works directly on the public vector, so edits land there at
 * once. The editing side lives from OnInitDialog to OnDestroy; outside that span Side() returns
 * null.
 */
#pragma once

#include <memory>
#include <vector>

#include "player/options/ListEditSide.h"
#include "common/options/OptionPage.h"
#include "player/settings/WindowAspect.h"
#include "player/settings/WindowAspectList.h"

// "アスペクト比": the aspect list; it changes length only through "すべてデフォルト".
class CDisplayAspectDlg : public COptionPage {
public:
  static constexpr int kTemplateId = 160;

  CDisplayAspectDlg() : COptionPage(kTemplateId) {}

  std::vector<sl::WindowAspect> aspect;

  CListEditSide* Side() const { return side_.get(); }
  void Sort();

protected:
  void OnInitDialog() override;
  void OnDestroy() override { side_.reset(); }

private:
  // Holds the address of this object's own `aspect`, so a copied page would still point at the
  // first page's list.
  utl::WindowAspectList list_{&aspect};
  bool descending_ = false;
  std::unique_ptr<CListEditSide> side_;
};
