#pragma once

#include "platform/types/WinTypes.h"
#include "player/settings/ResConfig.h"

// What the res popup's sub-pages need of its preview: its own copy of the look, its sample font
// and a repaint.
class IResPreview {
public:
  virtual ~IResPreview() = default;
  virtual sl::ResConfig& PreviewConfig() = 0;
  virtual void SetSampleFont(const qvl::LOGFONTW& font) = 0;
  virtual void InvalidatePreview() = 0;
};
