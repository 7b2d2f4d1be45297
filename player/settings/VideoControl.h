#pragma once

namespace dsp {

// The video adjustment a graph gets when it starts running: the procamp part (values are the
// processor's times 100), the colour nominal range index and the scaling shader type.
struct VideoControl {
  bool procamp = false;
  int brightness = 0;
  int contrast = 0;
  int hue = 0;
  int saturation = 0;
  int nominalRange = 0;
  int resizer = 0;

  VideoControl() = default;
  VideoControl(const VideoControl&) = default;
  VideoControl& operator=(const VideoControl&) = default;
  virtual ~VideoControl() = default;
  friend bool operator==(const VideoControl&, const VideoControl&) = default;
};

}  // namespace dsp
