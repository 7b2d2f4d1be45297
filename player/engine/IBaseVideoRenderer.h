#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/media/Filter.h"
#include "platform/media/FilterGraph.h"
#include "platform/types/WinTypes.h"
#include "player/engine/PlayerWindow.h"
#include "player/settings/ProcAmpRange.h"

namespace dsp {

// The procamp part of the video adjustment as it crosses the renderer: values x 100.
struct ProcAmpValues {
  bool enabled = false;
  int brightness = 0;
  int contrast = 0;
  int hue = 0;
  int saturation = 0;
  friend bool operator==(const ProcAmpValues&, const ProcAmpValues&) = default;
};

// Brightness, contrast, hue, saturation.
using ProcAmpRanges = std::array<sl::ProcAmpRange, 4>;

// The engine's video renderer: puts its filter into a graph and answers for the picture.
// Every operation returns false when the part it needs is missing.
class IBaseVideoRenderer {
 public:
  virtual ~IBaseVideoRenderer() = default;
  virtual qvl::media::Filter* getFilter() const = 0;
  // Forgets the filter without touching the graph.
  virtual void release() = 0;
  virtual bool create(qvl::media::FilterGraph* graph, const PlayerWindow& window) = 0;
  virtual bool repaint() { return false; }
  virtual bool setVideoPosition(const qvl::RECT& /*destination*/) { return false; }
  virtual bool getNativeVideoSize(qvl::SIZE& /*size*/) { return false; }
  virtual bool snapshot(const std::wstring& /*path*/, int /*format*/, int /*quality*/, int /*width*/,
                        int /*height*/, bool /*keepNative*/) {
    return false;
  }
  virtual bool getAvgTimePerFrame(double& /*seconds*/) { return false; }
  virtual bool getAvgFrameRate(int& /*fpsX100*/) { return false; }
  virtual bool getFramesDrawn(int& /*count*/) { return false; }
  virtual bool getFramesDropped(int& /*count*/) { return false; }
  // The time of the sample presented last, 100 ns units.
  virtual bool getRenderProp(std::int64_t& /*time*/) { return false; }
  virtual bool getProcAmpRanges(ProcAmpRanges& /*ranges*/) { return false; }
  virtual bool setProcAmp(const ProcAmpValues& /*values*/) { return false; }
  virtual bool getProcAmp(ProcAmpValues& /*values*/) { return false; }
  virtual bool setNominalRange(int /*index*/) { return false; }
  virtual bool setResizer(int /*type*/) { return false; }
  virtual bool isRunning(int timeoutMs) {
    auto* filter = getFilter();
    if (filter == nullptr) return false;
    qvl::media::FilterState state{};
    return filter->GetState(std::chrono::milliseconds(timeoutMs), state) == qvl::media::kOk &&
           state == qvl::media::FilterState::Running;
  }
};

}  // namespace dsp
