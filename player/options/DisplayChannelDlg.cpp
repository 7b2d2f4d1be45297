/*
 * Completes the look page for the channel record by handing its colour and opacity controls to
 * BoxLookControls and taking the simple look from LookPresets.
 */
#include "player/options/DisplayChannelDlg.h"

#include "player/options/BoxLookControls.h"
#include "player/settings/LookPresets.h"

sl::ChannelConfig CDisplayChannelDlg::SimpleLook() const { return sl::LookPresets::SimpleChannel(); }

void CDisplayChannelDlg::BuildColours(QGridLayout& grid) { BoxLookControls::Colours(*this, grid); }

void CDisplayChannelDlg::BuildFurther(QGridLayout& grid) { BoxLookControls::Opacity<sl::ChannelConfig>(*this, grid); }
