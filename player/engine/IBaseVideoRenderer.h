#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/Filter.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/QualProp.h"
#include "platform/media/VideoDisplay.h"
#include "player/settings/ProcAmpRange.h"
#include "player/settings/VideoControl.h"

namespace dsp {

// The graph's video renderer as the engine sees it: the builder makes one per graph, the graph
// manager puts its filter into the graph with create, and the player window reaches it through
// the facade to place, repaint, adjust and snapshot the picture. Every operation answers true on
// success and false at once when what it needs is missing; none throws.
class IBaseVideoRenderer {
 public:
  using ProcAmpRanges = std::array<sl::ProcAmpRange, 4>;  // brightness, contrast, hue, saturation

  virtual ~IBaseVideoRenderer() = default;

  virtual qvl::media::Filter* getFilter() const = 0;
  virtual std::shared_ptr<qvl::media::Filter> getFilterPtr() const = 0;
  // Forgets the filter and the window without touching the graph.
  virtual void release() = 0;
  // Makes the renderer filter for the given window and adds it to the graph.
  virtual bool create(qvl::media::FilterGraph* graph, std::shared_ptr<qvl::media::VideoDisplay> window) = 0;
  virtual bool repaint() = 0;
  // The whole frame into rect (window pixels).
  virtual bool setVideoPosition(const qvl::media::Rect& rect) = 0;
  virtual bool getNativeVideoSize(qvl::media::VideoSize& size) = 0;
  // format 1 JPEG, 2 PNG, other BMP; width or height 0: the native size; keepNative: never
  // smaller than the video.
  virtual bool snapshot(const std::wstring& path, int format, int quality, int width, int height, bool keepNative) {
    (void)path, (void)format, (void)quality, (void)width, (void)height, (void)keepNative;
    return false;
  }
  // Seconds per frame of the connected type.
  virtual bool getAvgTimePerFrame(double& seconds);
  virtual bool getAvgFrameRate(int& rateTimes100);
  virtual bool getFramesDrawn(int& count);
  virtual bool getFramesDropped(int& count);
  virtual bool getJitter(int& ms);
  virtual bool getAvgSyncOffset(int& ms);
  virtual bool getDevSyncOffset(int& ms);
  // The presentation time (100 ns) of the frame shown last.
  virtual bool getRenderProp(std::int64_t& lastPresentTime) {
    (void)lastPresentTime;
    return false;
  }
  // Values times 100, as the video-adjustment page shows them.
  virtual bool getProcAmpRanges(ProcAmpRanges& ranges) {
    (void)ranges;
    return false;
  }
  // Only the procamp part of the record: false when its procamp flag is off.
  virtual bool setProcAmp(const VideoControl& values) {
    (void)values;
    return false;
  }
  virtual bool getProcAmp(VideoControl& values) {
    (void)values;
    return false;
  }
  // 0 "0-255", 1 "16-235", 2 48-208, 3 64-127, other: unknown.
  virtual bool setNominalRange(int index) {
    (void)index;
    return false;
  }
  virtual bool setResizer(int type) {
    (void)type;
    return false;
  }
  virtual bool isRunning(int timeoutMs);

 protected:
  std::shared_ptr<qvl::media::VideoDisplay> window_;
  std::shared_ptr<qvl::media::Filter> filter_;
  std::shared_ptr<qvl::media::QualProp> qualProp_;
};

}  // namespace dsp
