#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <QImage>
#include <QObject>
#include <QPointer>

#include "platform/media/FrameScaler.h"
#include "platform/media/ProcessOutputWrapper.h"
#include "platform/media/VideoDisplay.h"
#include "platform/media/VideoPlacement.h"
#include "platform/video/SoftwareMixer.h"
#include "platform/video/X11PictureOutput.h"

class QOffscreenSurface;
class QOpenGLContext;
class QWidget;
class QWindow;

namespace qvl::video {

class ShaderResizer;
class VideoMixer;

// The player's video output: an OpenGL window laid over the video frame widget the player
// gives, filling it and letting mouse and keys through to it. Frames are drawn on the GUI
// thread: a show from another thread (the scheduler's) is posted there, the newest one winning.
// Each frame is converted at its native size (kept for repaints and snapshots), then scaled by
// the chosen resizer into the destination rectangle of a black window and flipped. On a
// software GL (Mesa's llvmpipe, softpipe, swrast) the GPU's passes are the CPU's, and dearer
// than libswscale: there the frame is scaled and converted to RGB on the CPU at the
// destination's size and copied in; with a procamp, output levels or alpha to apply it is
// scaled in its own pixel format and the CPU's mixer (`SoftwareMixer`) converts it as the GL's
// would.
//
// Procamp as the Windows video mixer reported it, in its own units:
//   brightness -100..100, default 0, step 1 (added to luma in 8-bit studio steps)
//   contrast      0..10,  default 1, step 0.01 (luma gain)
//   hue        -180..180, default 0, step 1 (degrees of chroma rotation)
//   saturation    0..10,  default 1, step 0.01 (chroma gain)
class VideoWindow : public QObject, public media::VideoDisplay {
 public:
  explicit VideoWindow(QWidget* frame);
  ~VideoWindow() override;
  // The way to hold one across threads: the last holder may be an engine thread, so the
  // window is deleted on the GUI thread.
  static std::shared_ptr<VideoWindow> Create(QWidget* frame);

  QWidget* Container() const;
  QWindow* Surface() const;
  // Runs change with the surface out of the window tree, then puts a new surface in its place.
  // For a change that makes the top-level's native window again (the first child drawn through
  // OpenGL in a raster window does so), which would take the surface's native window with it.
  void WithSurfaceAside(const std::function<void()>& change);

  // VideoDisplay
  media::HResult ShowSample(const media::SamplePtr& sample, media::RefTime time) override;
  media::HResult ShowTimedSample(const media::SamplePtr& sample, media::RefTime time,
                                 const media::StillDue& stillDue) override;
  void PrepareSample(const media::SamplePtr& sample) override;
  media::RefTime PresentLead() const override { return lead_.load(); }
  void BeginStream() override;
  void SetMediaType(const media::MediaType& type) override;
  media::HResult SetVideoPosition(const media::NormalizedRect* source, const media::Rect* destination) override;
  media::HResult GetVideoPosition(media::NormalizedRect& source, media::Rect& destination) const override;
  media::HResult GetNativeVideoSize(media::VideoSize* size, media::VideoSize* aspect) const override;
  media::HResult SetAspectRatioMode(std::uint32_t mode) override;
  media::HResult GetAspectRatioMode(std::uint32_t& mode) const override;
  media::HResult RepaintVideo() override;
  media::HResult GetCurrentImage(media::VideoImage& image) override;
  media::HResult GetProcAmpRange(std::uint32_t property, media::ProcAmpValueRange& range) const override;
  media::HResult SetProcAmpValues(std::uint32_t mask, const media::ProcAmpValues& values) override;
  media::HResult GetProcAmpValues(std::uint32_t mask, media::ProcAmpValues& values) const override;
  media::HResult SetNominalRange(std::uint32_t range) override;
  media::HResult SetResizerType(int type) override;
  media::HResult GetResizerType(int& type) const override;
  bool Snapshot(const std::wstring& path, int format, int quality, int width, int height, bool keepNative) override;
  void SetDisplayChangedSink(std::function<void()> sink) override;
  void SetDeviceErrorSink(std::function<void(media::HResult)> sink) override;

  static media::ProcAmpValueRange ProcAmpRangeOf(std::uint32_t property);

  // For the program's main, before its application object (the GL driver reads it then): with
  // the picture made on the CPU, Mesa's llvmpipe has one copy a frame left to do, and its
  // thread a core costs more in wake-ups than it draws, so it runs two unless the user says.
  static void BeforeApplication();
  // Where the picture is scaled: on the CPU when the GL is a software one (Auto), or as asked.
  enum class Scaling { Auto, Gpu, Cpu };
  void SetScaling(Scaling scaling);
  // Whether the last draw made the picture (scaled, converted, adjusted) on the CPU.
  bool ScaledOnCpu() const { return scaledOnCpu_; }
  // Whether the context's renderer is a software one.
  bool SoftwareGl() const { return softwareGl_; }

  // The whole window as the next flip would show it (the picture drawn again first).
  QImage GrabFramebuffer();
  // Drops the GL context as a lost device would; the next show makes a new one.
  void SimulateContextLoss();
  // While set, no context can be made (a device gone for good).
  void SimulateDeviceRemoved(bool removed) { refuseDevice_ = removed; }
  // How many contexts were made so far.
  int ContextGeneration() const { return generation_.load(); }
  int FramesShown() const { return shown_.load(); }
  // Frames for playback left out because their time had passed before they reached the screen.
  int FramesLate() const { return late_.load(); }
  // Pictures the GL drew or converted: where the picture is made on the CPU and put on an X11
  // window, only for a grab, an image taken or a picture larger than the window.
  int GlPictures() const { return glPictures_.load(); }
  // Frames handed over from another thread but replaced by a newer one before they were drawn.
  int FramesSkipped() {
    std::lock_guard guard(pendingLock_);
    return skipped_;
  }
  int RepeatCount() const;
  ShaderResizer* Resizer() const { return resizer_.get(); }
  // Whether the last draw fell back to the linear stretch because the resizer's shader failed.
  bool UsedFallback() const { return fallback_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class DeviceState { Ok, Recreated, Removed };
  DeviceState TestDevice();
  bool MakeDevice();
  void DropDevice();
  bool MakeCurrent();
  // The output step: a new frame (or none for a repaint) converted and scaled, then flipped.
  void Present(const media::SamplePtr& sample, bool flip, QImage* grab = nullptr);
  void PresentLocked(const media::SamplePtr& sample, bool flip, QImage* grab);
  // The window's size in device pixels as the last draw found it.
  struct SurfaceSize {
    int width = 0, height = 0;
    qreal ratio = 1.0;
  };
  // Where the held frame goes and how it is made.
  struct Layout {
    media::Rect d, s;
    bool direct = false;  // the whole frame at 1:1 through a filter that only copies
    bool plain = false;   // nothing for a mixer to do but make it RGB
    bool cpu = false;     // made on the CPU at the destination's size
  };
  Layout LayoutOf(const media::VideoFrame* held, const SurfaceSize& size) const;
  bool CpuChosen() const;
  // The held frame made on the CPU at the destination's size into scaled_; whether there is one.
  bool ScaleOnCpu(const Layout& layout);
  // A new frame becomes the held one.
  void TakeFrame(const media::SamplePtr& sample, bool shown);
  // Off the GUI thread, where the picture is made on the CPU and the window is an X11 one: the
  // frame made on the calling thread and, with put, put on the window from there (left out when
  // stillDue says its time passed meanwhile); false (nothing done) where that cannot be, for the
  // GL's way.
  bool ShowDirect(const media::SamplePtr& sample, bool put, const media::StillDue& stillDue = {});
  // Puts the picture made on the CPU (scaled_) on the window at d; false where it cannot be (then
  // the GL's way from now on, for this device).
  bool PutScaled(const media::Rect& d);
  // Draws a frame handed over ahead into the back buffer, finished, for its show to flip (or,
  // made on the CPU for an X11 window, only makes it, for its show to put).
  void Prepare(const media::SamplePtr& sample);
  // Flips (or puts) sample's picture when it was made ahead; false (nothing done) otherwise.
  bool FlipPrepared(const media::SamplePtr& sample);
  // Shows a frame: a flip when it was drawn ahead, else the whole output step.
  void Show(const media::SamplePtr& sample);
  // Notes how long a show took from its hand-over, for the lead.
  void NoteLag(std::chrono::steady_clock::time_point since);
  // Tells the sink of a device made again; called with lock_ released (the sink reaches the graph).
  void ReportDisplayChanged();
  void PostShow();
  media::Rect ClientRect() const;
  void MakeSurface();

  QPointer<QWidget> frame_;
  QPointer<QWidget> container_;  // a child of the frame: goes when the frame goes
  QPointer<QWindow> window_;
  std::unique_ptr<QOffscreenSurface> offscreen_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<VideoMixer> mixer_;
  std::unique_ptr<ShaderResizer> resizer_;

  mutable std::recursive_mutex lock_;  // everything below
  media::ProcessOutputWrapper pair_;
  media::VideoPlacement placement_;
  media::NormalizedRect zoom_;
  media::VideoSize native_;
  std::uint32_t aspectMode_ = 1;
  std::uint32_t nominalRange_ = 1;
  media::ProcAmpValues procAmp_;
  int resizerType_ = 0;
  bool converted_ = false;  // the held frame's picture is in the mixer's texture
  bool lost_ = false;       // a context went: the next one made is a re-creation
  std::atomic<bool> displayChanged_{false};
  std::atomic<bool> deviceError_{false};  // to be reported once released
  bool errorReported_ = false;            // this loss was reported; until a device is made again
  std::atomic<bool> refuseDevice_{false};
  std::function<void(media::HResult)> deviceErrorSink_;
  std::mutex sinkLock_;
  std::function<void()> displayChangedSink_;
  bool fallback_ = false;
  Scaling scaling_ = Scaling::Auto;
  bool softwareGl_ = false;
  bool scaledOnCpu_ = false;
  X11PictureOutput x11_;
  bool x11Refused_ = false;  // this device's window takes no picture that way
  SurfaceSize surface_;
  bool exposed_ = false;
  // The held frame at the destination's size, and what it was made from.
  struct ScaledKey {
    std::uint64_t frame = 0;
    media::Rect source, destination;
    int type = 0;
    std::uint32_t range = 0;
    media::ProcAmpValues procAmp;
    bool operator==(const ScaledKey&) const = default;
  };
  media::FrameScaler scaler_;
  SoftwareMixer cpuMixer_;
  std::shared_ptr<const media::VideoFrame> scaled_;
  ScaledKey scaledKey_;
  std::uint64_t frameSerial_ = 0;
  static constexpr auto kHandOverWait = std::chrono::milliseconds(100);
  // How long the first frame of a stream (the one that completes a pause) is waited for.
  static constexpr auto kFirstFrameWait = std::chrono::seconds(2);
  media::SamplePtr ready_;  // the frame drawn ahead into the back buffer, not yet flipped (lock_)
  std::mutex pendingLock_;  // the scheduler's hand-over; never held while drawing
  std::condition_variable drawn_;
  media::SamplePtr pending_;
  std::chrono::steady_clock::time_point pendingSince_;  // when its show was asked for
  media::StillDue pendingDue_;                          // asked before it is drawn
  media::SamplePtr toPrepare_;
  bool preparePosted_ = false;
  // The last shows' times from hand-over to flip; their median is the lead.
  std::array<media::RefTime, 16> lags_{};
  std::size_t lagCount_ = 0, lagNext_ = 0;
  std::atomic<media::RefTime> lead_{0};
  bool posted_ = false;
  bool drawing_ = false;
  bool streamShown_ = false;  // a frame of this stream was drawn
  int skipped_ = 0;
  std::atomic<int> generation_{0};
  std::atomic<int> shown_{0};
  std::atomic<int> late_{0};
  std::atomic<int> glPictures_{0};
};

}  // namespace qvl::video
