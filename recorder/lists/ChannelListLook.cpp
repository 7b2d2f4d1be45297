/*
 * Copies display settings into a list's look members and then recomputes its layout. Both entry
 * points share TakeLook and differ in how they treat link colouring and underlining.
 */
#include "recorder/lists/ChannelListLook.h"

#include <algorithm>

#include "recorder/lists/CustomListCtrl.h"
#include "recorder/settings/RecorderSettings.h"

namespace {

void TakeLook(CCustomListCtrl& list, const qvl::settings::RecorderSettings& s) {
  list.blendSelection = s.listSelectAlpha != 0;
  list.focusRectangle = s.listSelectFocus != 0;
  list.ownSelectionText = s.listSelectEnableText != 0;
  list.selectionText = s.listSelectText;
  list.ownSelectionBack = s.listSelectEnableBg != 0;
  list.selectionBack = s.listSelectBg;
  list.linkColor = s.listLinkColor;
  list.verticalMargin = std::max(0, s.listLineSpace);
  list.lineGap = s.listLineBetween;
  list.gradient = s.listGradientEnable != 0;
  list.SetGradientBorder(s.listGradientBorder);
  list.SetHorizontalGrid(s.listGridHEnable != 0, s.listGridHColor, s.listGridHType);
  list.SetVerticalGrid(s.listGridVEnable != 0, s.listGridVColor, s.listGridVType);
  list.textColor = s.listDefaultText;
  // Rows are painted with backColor, while SetBkColor colours the area around them, so both get
  // the same value.
  list.backColor = s.listDefaultBg;
  list.SetBkColor(s.listDefaultBg);
}

}  // namespace

void ApplyChannelListLook(CCustomListCtrl& list, const qvl::settings::RecorderSettings& settings) {
  TakeLook(list, settings);
  list.linkColoring = false;
  list.underlineLinks = false;
  list.RecalcLayout();
}

void ApplyMainListLook(CCustomListCtrl& list, const qvl::settings::RecorderSettings& settings, bool withLinks) {
  TakeLook(list, settings);
  // Without links the two flags keep whatever the list already had.
  if (withLinks) {
    list.linkColoring = settings.listLinkEnable != 0;
    list.underlineLinks = settings.listLinkUnder != 0;
  }
  // Comes last because line spacing and margin feed the row height.
  list.RecalcLayout();
}
