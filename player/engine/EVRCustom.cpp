/*
 * Builds a graph's video renderer around a window and forwards the picture calls to that window.
 * create stores the window and the renderer; before it, and after release, the calls that need
 * them return false. Procamp values pass through 16.16 fixed point on the way in and on the way
 * out, so both directions share the same rounding helpers.
 */
#include "player/engine/EVRCustom.h"

namespace dsp {

namespace qm = qvl::media;

namespace {
float FixedToFloat(std::int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }
// The conversion truncates toward zero, so 0.01 becomes 655, not 655.36.
std::int32_t FloatToFixed(float value) { return static_cast<std::int32_t>(static_cast<double>(value) * 65536.0); }
constexpr std::uint32_t kAllProcAmp = qm::kProcAmpBrightness | qm::kProcAmpContrast | qm::kProcAmpHue | qm::kProcAmpSaturation;
}  // namespace

EVRCustom::EVRCustom(bool hardwareDecoding, std::shared_ptr<qm::TimeSource> systemTime)
    : hardwareDecoding_(hardwareDecoding), systemTime_(std::move(systemTime)) {}

EVRCustom::~EVRCustom() = default;

std::int32_t EVRCustom::ToFixed(int valueTimes100) {
  // Widened to 64 bits first, since the product would overflow an int from 32768 upwards. 110
  // gives 72089, the .6 being cut off.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(valueTimes100) * 65536 / 100);
}

int EVRCustom::FromFixed(std::int32_t fixed) {
  // (integer part + fraction / 65536) * 100 rounded up, in exact integers.
  const std::int64_t n = static_cast<std::int64_t>(fixed) * 100;
  // Division truncates toward zero, which already is the ceiling for a negative n; a positive n
  // needs 65535 added first. This undoes ToFixed's cut for positive values: 72089 gives 7208900 /
  // 65536 = 109.999, so 110 again.
  return static_cast<int>(n >= 0 ? (n + 65535) / 65536 : -((-n) / 65536));
}

// Indexes 0 to 3 become 1 to 4; an index outside them becomes 0, which setNominalRange still
// passes to the window.
std::uint32_t EVRCustom::NominalRangeValue(int index) { return index >= 0 && index <= 3 ? static_cast<std::uint32_t>(index) + 1 : 0; }

void EVRCustom::release() {
  filter_.reset();
  renderer_.reset();
  window_.reset();
}

bool EVRCustom::create(qm::FilterGraph* graph, std::shared_ptr<qm::VideoDisplay> window) {
  // Checked before a member changes, so a refused call leaves an earlier renderer as it was.
  if (graph == nullptr || !window) return false;
  window_ = window;
  window->BeginStream();
  window->SetAspectRatioMode(0);  // the picture fills the rectangle the player gives
  // Every graph draws through the same window: its picture starts from the mixer's own values,
  // as a new renderer's does, not from an adjustment a graph before it was left with.
  qm::ProcAmpValues mixer;
  window->SetProcAmpValues(kAllProcAmp, mixer);
  renderer_ = std::make_shared<qm::VideoRenderer>(window, systemTime_);
  // The decoders connected to the renderer ask it whether they may decode on the GPU.
  qm::HardwareDecoding hardware;
  hardware.allowed = hardwareDecoding_;
  // Set before the filter joins the graph, so that a decoder connecting later finds the answer in
  // place.
  renderer_->SetHardwareDecoding(hardware);
  filter_ = renderer_;
  qualProp_ = renderer_;
  return qm::Succeeded(graph->AddFilter(filter_, kFilterName));
}

bool EVRCustom::repaint() { return window_ && qm::Succeeded(window_->RepaintVideo()); }

bool EVRCustom::setVideoPosition(const qm::Rect& rect) {
  if (!window_) return false;
  const qm::NormalizedRect whole;
  return qm::Succeeded(window_->SetVideoPosition(&whole, &rect));
}

bool EVRCustom::getNativeVideoSize(qm::VideoSize& size) {
  if (!window_) return false;
  qm::VideoSize aspect;
  return qm::Succeeded(window_->GetNativeVideoSize(&size, &aspect));
}

bool EVRCustom::snapshot(const std::wstring& path, int format, int quality, int width, int height, bool keepNative) {
  return window_ && window_->Snapshot(path, format, quality, width, height, keepNative);
}

bool EVRCustom::getRenderProp(std::int64_t& lastPresentTime) {
  if (!renderer_) return false;
  lastPresentTime = renderer_->Statistics().lastPresentTime;
  return true;
}

bool EVRCustom::getProcAmpRanges(ProcAmpRanges& ranges) {
  if (!window_) return false;
  // This order fixes the index of each property in ranges. A failure part way leaves the entries
  // before it already overwritten.
  const std::uint32_t properties[4] = {qm::kProcAmpBrightness, qm::kProcAmpContrast, qm::kProcAmpHue, qm::kProcAmpSaturation};
  for (int i = 0; i < 4; ++i) {
    qm::ProcAmpValueRange r;
    if (qm::Failed(window_->GetProcAmpRange(properties[i], r))) return false;
    ranges[i].minimum = FromFixed(FloatToFixed(r.minimum));
    ranges[i].maximum = FromFixed(FloatToFixed(r.maximum));
    ranges[i].defaultValue = FromFixed(FloatToFixed(r.defaultValue));
    // Rounding up matters here: a step of 0.01 is 655 in fixed point, and rounding 0.9995 down
    // would report a step of 0.
    ranges[i].step = FromFixed(FloatToFixed(r.step));
  }
  return true;
}

bool EVRCustom::setProcAmp(const VideoControl& values) {
  // A record whose procamp flag is off is refused, not applied with whatever its numbers hold.
  if (!window_ || !values.procamp) return false;
  qm::ProcAmpValues v;
  v.brightness = FixedToFloat(ToFixed(values.brightness));
  v.contrast = FixedToFloat(ToFixed(values.contrast));
  v.hue = FixedToFloat(ToFixed(values.hue));
  v.saturation = FixedToFloat(ToFixed(values.saturation));
  return qm::Succeeded(window_->SetProcAmpValues(kAllProcAmp, v));
}

bool EVRCustom::getProcAmp(VideoControl& values) {
  if (!window_) return false;
  qm::ProcAmpValues v;
  if (qm::Failed(window_->GetProcAmpValues(kAllProcAmp, v))) return false;
  // Marks the record as carrying procamp values, so it can be handed straight back to setProcAmp.
  values.procamp = true;
  values.brightness = FromFixed(FloatToFixed(v.brightness));
  values.contrast = FromFixed(FloatToFixed(v.contrast));
  values.hue = FromFixed(FloatToFixed(v.hue));
  values.saturation = FromFixed(FloatToFixed(v.saturation));
  return true;
}

bool EVRCustom::setNominalRange(int index) {
  return window_ && qm::Succeeded(window_->SetNominalRange(NominalRangeValue(index)));
}

bool EVRCustom::setResizer(int type) { return window_ && qm::Succeeded(window_->SetResizerType(type)); }

}  // namespace dsp
