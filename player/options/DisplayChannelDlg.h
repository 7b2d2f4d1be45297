#pragma once

#include "player/settings/ChannelConfig.h"
#include "player/window/ChannelSampleView.h"
#include "player/options/DisplayLookDlg.h"

// "チャンネル情報": the look of the channel-information window, with its preview and named presets.
class CDisplayChannelDlg : public CDisplayLookDlg<sl::ChannelConfig, CChannelSampleView> {
public:
  static constexpr int kTemplateId = 177;

  CDisplayChannelDlg() : CDisplayLookDlg(177, 255, 50) {}

protected:
  sl::ChannelConfig SimpleLook() const override;
  void BuildColours(QGridLayout& grid) override;
  void BuildFurther(QGridLayout& grid) override;
};
