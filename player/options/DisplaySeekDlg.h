#pragma once

#include <boost/date_time/posix_time/posix_time.hpp>

#include "player/settings/SeekConfig.h"
#include "player/window/SeekSampleView.h"
#include "player/options/DisplayLookDlg.h"

// "シークバー": the look of the seek bar, with its preview and named presets.
class CDisplaySeekDlg : public CDisplayLookDlg<sl::SeekConfig, CSeekSampleView> {
public:
  static constexpr int kTemplateId = 158;

  CDisplaySeekDlg() : CDisplayLookDlg(158, 255, 33), created_(boost::posix_time::second_clock::local_time()) {}

protected:
  sl::SeekConfig SimpleLook() const override;
  void BuildColours(QGridLayout& grid) override;
  void BuildFurther(QGridLayout& grid) override;
  void OnInitDialog() override;

private:
  utl::DateTime created_;  // the sample time the preview shows
};
