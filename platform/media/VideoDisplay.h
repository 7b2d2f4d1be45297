#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/MediaSample.h"
#include "platform/media/MediaType.h"
#include "platform/media/Result.h"
#include "platform/media/SchedulerCallback.h"

namespace qvl::media {

// The zoom rectangle of a frame, each edge from 0 to 1.
struct NormalizedRect {
  float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
  bool IsValid() const {
    return left <= right && top <= bottom && left >= 0.0f && top >= 0.0f && right <= 1.0f && bottom <= 1.0f;
  }
  friend bool operator==(const NormalizedRect&, const NormalizedRect&) = default;
};

struct VideoSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const VideoSize&, const VideoSize&) = default;
};

// A copy of a picture: top-down rows of 32-bit pixels (bytes B, G, R, A), width * 4 bytes a row.
struct VideoImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;
  bool IsEmpty() const { return width <= 0 || height <= 0 || bits.empty(); }
};

// Procamp properties, as the video processor numbers them (and masks them).
enum ProcAmpProperty : std::uint32_t {
  kProcAmpBrightness = 1,
  kProcAmpContrast = 2,
  kProcAmpHue = 4,
  kProcAmpSaturation = 8,
};

// One property's range in the processor's own units.
struct ProcAmpValueRange {
  float minimum = 0.0f;
  float maximum = 0.0f;
  float defaultValue = 0.0f;
  float step = 0.0f;
};

struct ProcAmpValues {
  float brightness = 0.0f;
  float contrast = 1.0f;
  float hue = 0.0f;
  float saturation = 1.0f;
  friend bool operator==(const ProcAmpValues&, const ProcAmpValues&) = default;
};

// What the video renderer filter shows through: the window side of the renderer. It shows
// frames when the scheduler says so, keeps the last frame at its native size, places and scales
// it in the window, converts its colours (nominal range, procamp) and copies it for snapshots.
// The OpenGL implementation lives in platform/video; tests use fakes.
// The error of a display device that is gone for good (the number Direct3D gives it).
inline constexpr HResult kDisplayDeviceRemoved = static_cast<HResult>(0x88760870u);

class VideoDisplay {
 public:
  virtual ~VideoDisplay() = default;

  // Shows a frame now (any thread). A null sample shows the last frame again, or black before
  // the first one. time is the frame's presentation time (not used for drawing).
  virtual HResult ShowSample(const SamplePtr& sample, RefTime time) = 0;
  // A frame for playback: as ShowSample, but stillDue is asked right before the frame goes on
  // the screen (after a wait for the GUI thread or the window server), and a frame whose time
  // has passed by then is left out. A display that shows within the call needs only ShowSample.
  virtual HResult ShowTimedSample(const SamplePtr& sample, RefTime time, const StillDue& stillDue) {
    (void)stillDue;
    return ShowSample(sample, time);
  }
  // The frame the next ShowSample will show, handed over ahead of its time (any thread, never
  // waits): the display draws it beforehand, so that the show only puts it on the screen.
  virtual void PrepareSample(const SamplePtr& sample) { (void)sample; }
  // How long a show takes, from ShowSample until the frame is on the screen (the display's own
  // recent figure); the scheduler shows each frame that much ahead of its time.
  virtual RefTime PresentLead() const { return 0; }
  // A new stream begins: the last frame is forgotten and the window goes black.
  virtual void BeginStream() = 0;
  // The output type changed (size, pixel format, frame rate).
  virtual void SetMediaType(const MediaType& type) { (void)type; }

  // kPointer when both are null; kInvalidArg for a bad source or a destination with right < left
  // or bottom < top. Destination in window pixels.
  virtual HResult SetVideoPosition(const NormalizedRect* source, const Rect* destination) = 0;
  virtual HResult GetVideoPosition(NormalizedRect& source, Rect& destination) const = 0;
  virtual HResult GetNativeVideoSize(VideoSize* size, VideoSize* aspect) const = 0;
  // 0: fill the destination; otherwise keep the picture's proportions inside it.
  virtual HResult SetAspectRatioMode(std::uint32_t mode) = 0;
  virtual HResult GetAspectRatioMode(std::uint32_t& mode) const = 0;
  // Shows the last frame again at the current place and size; black before the first frame.
  virtual HResult RepaintVideo() = 0;
  // The last frame at its native size; kNotInitialized before the first frame.
  virtual HResult GetCurrentImage(VideoImage& image) = 0;

  virtual HResult GetProcAmpRange(std::uint32_t property, ProcAmpValueRange& range) const = 0;
  // mask: the ProcAmpProperty bits to set or read.
  virtual HResult SetProcAmpValues(std::uint32_t mask, const ProcAmpValues& values) = 0;
  virtual HResult GetProcAmpValues(std::uint32_t mask, ProcAmpValues& values) const = 0;

  // The output's nominal range as Media Foundation numbers it: 1 0-255, 2 16-235, 3 48-208,
  // 4 64-127, 0 unknown (shown as 0-255).
  virtual HResult SetNominalRange(std::uint32_t range) = 0;
  virtual HResult SetResizerType(int type) = 0;
  virtual HResult GetResizerType(int& type) const = 0;

  // Called (on the display's own thread) when the display had to make its device again after
  // losing it, so that the renderer can tell the graph (EC_DISPLAY_CHANGED). An empty function
  // stops the calls; once it returns, no call is under way.
  virtual void SetDisplayChangedSink(std::function<void()> sink) { (void)sink; }
  // Called, as the sink above, once when the device is gone and cannot be made again, with the
  // error the renderer reports to the graph (EC_ERRORABORT). Called again only after a device
  // was made once more and lost again.
  virtual void SetDeviceErrorSink(std::function<void(HResult)> sink) { (void)sink; }

  // Saves the last frame as an image file (format 1 JPEG, 2 PNG, other BMP); false when there
  // is no frame. See the snapshot size rule in SnapshotSize.h.
  virtual bool Snapshot(const std::wstring& path, int format, int quality, int width, int height, bool keepNative) = 0;
};

}  // namespace qvl::media
