#pragma once

#include <cstdint>
#include <memory>

#include "platform/media/TimeSource.h"
#include "platform/media/VideoRenderer.h"
#include "player/engine/IBaseVideoRenderer.h"

namespace dsp {

// The engine's video renderer: the renderer filter of platform/media drawing into the window
// the player gives (a qvl::video::VideoWindow in the program). Procamp values cross as the
// processor's values times 100 and reach it as 16.16 fixed-point numbers, as the Windows video
// processor took them.
class EVRCustom : public IBaseVideoRenderer {
 public:
  static constexpr const char* kFilterName = "Enhanced Video Renderer Custom";

  // systemTime: the statistics' time source (tests); the monotonic clock when null.
  explicit EVRCustom(bool hardwareDecoding = false, std::shared_ptr<qvl::media::TimeSource> systemTime = nullptr);
  ~EVRCustom() override;

  qvl::media::Filter* getFilter() const override { return filter_.get(); }
  std::shared_ptr<qvl::media::Filter> getFilterPtr() const override { return filter_; }
  void release() override;
  bool create(qvl::media::FilterGraph* graph, std::shared_ptr<qvl::media::VideoDisplay> window) override;
  bool repaint() override;
  bool setVideoPosition(const qvl::media::Rect& rect) override;
  bool getNativeVideoSize(qvl::media::VideoSize& size) override;
  bool snapshot(const std::wstring& path, int format, int quality, int width, int height, bool keepNative) override;
  bool getRenderProp(std::int64_t& lastPresentTime) override;
  bool getProcAmpRanges(ProcAmpRanges& ranges) override;
  bool setProcAmp(const VideoControl& values) override;
  bool getProcAmp(VideoControl& values) override;
  bool setNominalRange(int index) override;
  bool setResizer(int type) override;

  std::shared_ptr<qvl::media::VideoRenderer> renderer() const { return renderer_; }

  // The 16.16 fixed-point form of a value times 100 (truncated toward zero), and back (the
  // ceiling of the value times 100).
  static std::int32_t ToFixed(int valueTimes100);
  static int FromFixed(std::int32_t fixed);
  // The nominal-range index of the option page to the Media Foundation value.
  static std::uint32_t NominalRangeValue(int index);

 private:
  const bool hardwareDecoding_;
  std::shared_ptr<qvl::media::TimeSource> systemTime_;
  std::shared_ptr<qvl::media::VideoRenderer> renderer_;
};

}  // namespace dsp
