/*
 * Copies the stored display settings into a ListLook by value, counting any nonzero integer switch
 * as on and replacing out-of-range gradient, grid type and line space values, so the lists receive
 * numbers they can draw with while the settings stay as entered.
 */
#include "recorder/window/ListLook.h"

#include <algorithm>

#include "recorder/settings/RecorderSettings.h"

ListLook ListLook::FromSettings(const qvl::settings::RecorderSettings& s) {
  ListLook look;
  look.linkEnable = s.listLinkEnable != 0;
  look.linkColor = s.listLinkColor;
  look.linkUnder = s.listLinkUnder != 0;
  look.defaultText = s.listDefaultText;
  look.defaultBg = s.listDefaultBg;
  look.gradientEnable = s.listGradientEnable != 0;
  // Both ends are valid: 0 and 100 are kept, while -1 and 101 both become 20 rather than the
  // nearest end.
  look.gradientBorder = s.listGradientBorder >= 0 && s.listGradientBorder <= 100 ? s.listGradientBorder : 20;
  look.gridHEnable = s.listGridHEnable != 0;
  // Negative types are no line style either; they draw as the first one, as too-large ones do.
  look.gridHType = s.listGridHType >= 0 && s.listGridHType <= 4 ? s.listGridHType : 0;
  look.gridHColor = s.listGridHColor;
  look.gridVEnable = s.listGridVEnable != 0;
  look.gridVType = s.listGridVType >= 0 && s.listGridVType <= 4 ? s.listGridVType : 0;
  look.gridVColor = s.listGridVColor;
  look.selectAlpha = s.listSelectAlpha != 0;
  look.selectFocus = s.listSelectFocus != 0;
  look.selectEnableText = s.listSelectEnableText != 0;
  look.selectText = s.listSelectText;
  look.selectEnableBg = s.listSelectEnableBg != 0;
  look.selectBg = s.listSelectBg;
  look.downloadWait = s.listDownloadWait;
  look.downloadConnect = s.listDownloadConnect;
  look.downloadRun = s.listDownloadRun;
  // Only negatives change here: -3 becomes 0 and 4 stays 4, with no upper limit.
  look.lineSpace = std::max(0, s.listLineSpace);
  look.lineBetween = s.listLineBetween;
  return look;
}
