/*
 * Completes the look page for the hint record, sharing its colour and opacity controls with other
 * pages through BoxLookControls.
 */
#include "player/options/DisplayHintDlg.h"

#include "player/options/BoxLookControls.h"
#include "player/settings/LookPresets.h"

sl::HintConfig CDisplayHintDlg::SimpleLook() const { return sl::LookPresets::SimpleHint(); }

void CDisplayHintDlg::BuildColours(QGridLayout& grid) { BoxLookControls::Colours(*this, grid); }

void CDisplayHintDlg::BuildFurther(QGridLayout& grid) { BoxLookControls::Opacity<sl::HintConfig>(*this, grid); }
