#include "platform/video/VideoWindow.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "platform/media/VideoFrame.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}
#include "platform/video/ShaderResizer.h"
#include "platform/video/SnapshotImage.h"
#include "platform/video/VideoMixer.h"

namespace qvl::video {

namespace {

QSurfaceFormat SurfaceFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setOption(QSurfaceFormat::ResetNotification);
  format.setDepthBufferSize(0);
  format.setStencilBufferSize(0);
  format.setAlphaBufferSize(0);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  return format;
}

// The OpenGL surface: input goes through to the frame widget below it.
class SurfaceWindow : public QWindow {
 public:
  explicit SurfaceWindow(VideoWindow& owner) : owner_(owner) {
    setSurfaceType(QWindow::OpenGLSurface);
    setFormat(SurfaceFormat());
    setFlag(Qt::WindowTransparentForInput);
  }

 protected:
  void exposeEvent(QExposeEvent* event) override {
    (void)event;
    if (isExposed()) owner_.RepaintVideo();
  }

 private:
  VideoWindow& owner_;
};

// The libswscale filter nearest to a resizer type (bicubics by their B and C, Lanczos by width).
media::FrameScaler::Filter ScalerFilter(int type) {
  const double unset = std::numeric_limits<double>::quiet_NaN();
  switch (type) {
    case 1: case 3: return {SWS_POINT, {unset, unset}};
    case 6: case 12: return {SWS_BICUBIC, {0.0, 0.6}};
    case 7: case 13: return {SWS_BICUBIC, {0.0, 1.0}};
    case 8: case 14: return {SWS_BICUBIC, {0.0, 1.4}};
    case 9: case 15: return {SWS_BICUBIC, {1.0, 0.0}};
    case 10: case 16: return {SWS_BICUBIC, {1.0 / 3, 1.0 / 3}};
    case 11: case 17: return {SWS_BICUBIC, {0.0, 0.5}};
    case 18: return {SWS_LANCZOS, {2.0, unset}};
    case 19: return {SWS_LANCZOS, {3.0, unset}};
    default: return {SWS_BILINEAR, {unset, unset}};
  }
}

bool SoftwareRenderer(const char* renderer) {
  const std::string name = renderer != nullptr ? renderer : "";
  return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
         name.find("swrast") != std::string::npos;
}

// QVL_VIDEO_SCALING=gpu or cpu overrides the choice by the renderer (to compare, or for a GL
// that calls itself otherwise).
VideoWindow::Scaling ScalingFromEnvironment() {
  const char* value = std::getenv("QVL_VIDEO_SCALING");
  const std::string v = value != nullptr ? value : "";
  return v == "gpu" ? VideoWindow::Scaling::Gpu : v == "cpu" ? VideoWindow::Scaling::Cpu : VideoWindow::Scaling::Auto;
}

bool OnGuiThread() { return QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread(); }

}  // namespace

VideoWindow::VideoWindow(QWidget* frame) : frame_(frame), scaling_(ScalingFromEnvironment()) {
  MakeSurface();
  if (frame != nullptr) frame->installEventFilter(this);
}

void VideoWindow::MakeSurface() {
  auto* surface = new SurfaceWindow(*this);
  window_ = surface;
  container_ = QWidget::createWindowContainer(surface, frame_);
  container_->setAttribute(Qt::WA_TransparentForMouseEvents);
  container_->setFocusPolicy(Qt::NoFocus);
  if (frame_) container_->setGeometry(frame_->rect());
  container_->show();
}

void VideoWindow::WithSurfaceAside(const std::function<void()>& change) {
  // The widget stacked over the surface, so that the new one goes back under it.
  QPointer<QWidget> above;
  if (frame_ && container_) {
    const QObjectList& siblings = frame_->children();
    for (auto at = siblings.indexOf(container_.data()) + 1; at > 0 && at < siblings.size() && !above; ++at)
      above = qobject_cast<QWidget*>(siblings.at(at));
  }
  {
    std::lock_guard guard(lock_);
    DropDevice();  // made again, on the new surface, by the next draw
  }
  delete container_.data();  // and the surface window with it
  change();
  MakeSurface();
  if (above) container_->stackUnder(above);
  RepaintVideo();
}

VideoWindow::~VideoWindow() {
  if (frame_) frame_->removeEventFilter(this);
  std::lock_guard guard(lock_);
  DropDevice();
  offscreen_.reset();
  delete container_.data();  // and the surface window with it
}

std::shared_ptr<VideoWindow> VideoWindow::Create(QWidget* frame) {
  return std::shared_ptr<VideoWindow>(new VideoWindow(frame), [](VideoWindow* window) {
    if (OnGuiThread()) {
      delete window;
    } else {
      window->deleteLater();
    }
  });
}

QWidget* VideoWindow::Container() const { return container_.data(); }
QWindow* VideoWindow::Surface() const { return window_.data(); }

bool VideoWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frame_ && event->type() == QEvent::Resize && container_) container_->setGeometry(frame_->rect());
  return QObject::eventFilter(watched, event);
}

media::Rect VideoWindow::ClientRect() const {
  const QSize size = frame_ ? frame_->size() : container_ ? container_->size() : QSize();
  return media::Rect{0, 0, size.width(), size.height()};
}

bool VideoWindow::MakeCurrent() {
  if (!context_) return false;
  if (window_ && window_->handle() != nullptr && context_->makeCurrent(window_)) return true;
  if (!offscreen_) {
    offscreen_ = std::make_unique<QOffscreenSurface>();
    offscreen_->setFormat(context_->format());
    offscreen_->create();
  }
  return context_->makeCurrent(offscreen_.get());
}

bool VideoWindow::MakeDevice() {
  DropDevice();
  if (window_ && window_->handle() == nullptr) window_->create();
  if (refuseDevice_) return false;
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(SurfaceFormat());
  if (!context->create()) return false;
  context_ = std::move(context);
  if (!MakeCurrent()) {
    context_.reset();
    return false;
  }
  mixer_ = std::make_unique<VideoMixer>();
  resizer_ = std::make_unique<ShaderResizer>();
  x11Refused_ = false;
  softwareGl_ = SoftwareRenderer(reinterpret_cast<const char*>(context_->functions()->glGetString(GL_RENDERER)));
  converted_ = false;
  ++generation_;
  return true;
}

void VideoWindow::DropDevice() {
  x11_.Unbind();  // the surface's native window may go next
  if (!context_) return;
  const bool current = context_->isValid() && MakeCurrent();
  if (!current) context_->doneCurrent();
  mixer_.reset();  // without a current context their objects went with the old context
  resizer_.reset();
  if (current) context_->doneCurrent();
  context_.reset();
  converted_ = false;
}

VideoWindow::DeviceState VideoWindow::TestDevice() {
  if (context_ && context_->isValid()) return DeviceState::Ok;
  // Lost (or never made): a new context, the held frame converted again from its planes.
  lost_ = lost_ || context_ != nullptr;
  if (!MakeDevice()) {
    if (!errorReported_) {
      errorReported_ = true;
      deviceError_ = true;
    }
    return DeviceState::Removed;
  }
  errorReported_ = false;
  if (lost_) {
    lost_ = false;
    displayChanged_ = true;
  }
  return DeviceState::Recreated;
}

void VideoWindow::SetDisplayChangedSink(std::function<void()> sink) {
  std::lock_guard guard(sinkLock_);
  displayChangedSink_ = std::move(sink);
}

void VideoWindow::SetDeviceErrorSink(std::function<void(media::HResult)> sink) {
  std::lock_guard guard(sinkLock_);
  deviceErrorSink_ = std::move(sink);
}

void VideoWindow::ReportDisplayChanged() {
  const bool changed = displayChanged_.exchange(false);
  const bool error = deviceError_.exchange(false);
  if (!changed && !error) return;
  std::lock_guard guard(sinkLock_);
  if (changed && displayChangedSink_) displayChangedSink_();
  if (error && deviceErrorSink_) deviceErrorSink_(media::kDisplayDeviceRemoved);
}

void VideoWindow::SimulateContextLoss() {
  std::lock_guard guard(lock_);
  if (!context_) return;
  context_->doneCurrent();
  mixer_.reset();
  resizer_.reset();
  context_.reset();
  converted_ = false;
  lost_ = true;
}

void VideoWindow::Present(const media::SamplePtr& sample, bool flip, QImage* grab) {
  PresentLocked(sample, flip, grab);
  ReportDisplayChanged();
}

void VideoWindow::TakeFrame(const media::SamplePtr& sample, bool shown) {
  pair_.SetNext(sample->Frame());
  const auto& frame = *sample->Frame();
  if (native_.cx != frame.Width() || native_.cy != frame.Height()) {
    native_ = {frame.Width(), frame.Height()};
    placement_.SetZoom(zoom_, native_.cx, native_.cy);
    placement_.FitTarget(native_.cx, native_.cy);
  }
  converted_ = false;
  ++frameSerial_;
  pair_.Finish(true);
  if (shown) ++shown_;  // a frame drawn ahead counts when it is flipped
}

VideoWindow::Layout VideoWindow::LayoutOf(const media::VideoFrame* held, const SurfaceSize& size) const {
  Layout l;
  const qreal ratio = size.ratio;
  media::Rect d = placement_.destination;
  if (aspectMode_ != 0) {
    const media::Rect& fit = placement_.fitted;
    d = media::Rect{d.left + fit.left, d.top + fit.top, d.left + fit.right, d.top + fit.bottom};
  }
  l.d = media::Rect{static_cast<int>(d.left * ratio), static_cast<int>(d.top * ratio), static_cast<int>(d.right * ratio),
                    static_cast<int>(d.bottom * ratio)};
  l.s = placement_.source;
  if (held != nullptr && (l.s.right <= l.s.left || l.s.bottom <= l.s.top)) l.s = media::Rect{0, 0, held->Width(), held->Height()};
  // The whole frame at 1:1 through a filter that would only copy it: drawn straight in.
  l.direct = held != nullptr && l.s == media::Rect{0, 0, held->Width(), held->Height()} &&
             l.d.right - l.d.left == held->Width() && l.d.bottom - l.d.top == held->Height() && resizerType_ != 9 &&
             resizerType_ != 10 && resizerType_ != 15 && resizerType_ != 16;
  // A software GL: the picture made on the CPU at the destination's size and copied in at 1:1
  // (a picture larger than the window is left to the GL, which draws only the part that
  // shows). Where nothing is left for the mixer to do libswscale makes it RGB as it scales;
  // otherwise it is scaled in its own pixel format (at 1:1 taken as it is) and the CPU's mixer
  // applies what the GL's would: procamp, output levels, alpha.
  const int dw = l.d.right - l.d.left, dh = l.d.bottom - l.d.top;
  l.plain = held != nullptr && procAmp_ == media::ProcAmpValues{} && nominalRange_ <= 1 &&
            held->PixelFormat() != AV_PIX_FMT_YUVA420P;
  l.cpu = held != nullptr && dw > 0 && dh > 0 && dw <= size.width && dh <= size.height && CpuChosen();
  return l;
}

bool VideoWindow::CpuChosen() const { return scaling_ == Scaling::Cpu || (scaling_ == Scaling::Auto && softwareGl_); }

bool VideoWindow::ScaleOnCpu(const Layout& l) {
  const media::VideoFrame* held = pair_.Last().get();
  if (!l.cpu || held == nullptr) return false;
  const int dw = l.d.right - l.d.left, dh = l.d.bottom - l.d.top;
  const ScaledKey key{frameSerial_, l.s, l.d, resizerType_, nominalRange_, procAmp_};
  if (!scaled_ || !(scaledKey_ == key)) {
    scaled_.reset();  // its buffer is written again
    if (l.plain) {
      scaled_ = scaler_.Scale(*held, l.s, dw, dh, AV_PIX_FMT_BGRA, ScalerFilter(resizerType_));
    } else {
      const auto sized = l.direct ? pair_.Last() : scaler_.Scale(*held, l.s, dw, dh, held->PixelFormat(), ScalerFilter(resizerType_));
      if (sized) scaled_ = cpuMixer_.Convert(*sized, nominalRange_, procAmp_);
    }
    scaledKey_ = key;
  }
  return scaled_ != nullptr;
}

void VideoWindow::PresentLocked(const media::SamplePtr& sample, bool flip, QImage* grab) {
  std::lock_guard guard(lock_);
  if (flip || sample) ready_.reset();  // the back buffer is drawn again
  if (TestDevice() == DeviceState::Removed || !MakeCurrent()) return;
  QOpenGLExtraFunctions* f = context_->extraFunctions();
  if (sample && sample->Frame()) {
    TakeFrame(sample, flip);
  } else if (pair_.Last()) {
    pair_.Finish(false);  // a repaint or a repeat: the held frame again
  }
  const media::VideoFrame* held = pair_.Last().get();

  const qreal ratio = window_ ? window_->devicePixelRatio() : 1.0;
  const int width = window_ ? static_cast<int>(window_->width() * ratio) : 0;
  const int height = window_ ? static_cast<int>(window_->height() * ratio) : 0;
  const GLuint target = context_->defaultFramebufferObject();
  const bool onWindow = window_ && context_->surface() == window_.data();
  if (onWindow && width > 0 && height > 0) {
    // What a show from another thread puts straight on the window with.
    surface_ = {width, height, ratio};
    if (!x11_.Bound() && !x11Refused_ && CpuChosen()) x11Refused_ = !x11_.Bind(static_cast<std::uint32_t>(window_->winId()));
    f->glBindFramebuffer(GL_FRAMEBUFFER, target);
    f->glViewport(0, 0, width, height);
    f->glDisable(GL_SCISSOR_TEST);
    const Layout l = LayoutOf(held, surface_);
    const media::Rect& d = l.d;
    scaledOnCpu_ = ScaleOnCpu(l);
    // A picture made on the CPU goes on the window as a show from the scheduler's thread puts
    // it, not through a GL pass: on a software GL the first one builds its shaders, which keeps
    // 15 to 30 MB of the compiler and its output resident to the end. A grab reads the GL's
    // framebuffer, so it is drawn there.
    if (grab == nullptr && scaledOnCpu_ && x11_.Bound()) {
      exposed_ = window_->isExposed();
      if (!flip || !exposed_ || PutScaled(d)) return;
    }
    // Nor is a frame with no place yet (the first one may come before it) converted by the GL.
    const bool placed = d.right > d.left && d.bottom > d.top;
    if (held != nullptr && placed && !l.direct && !scaledOnCpu_ && !converted_) converted_ = mixer_->Convert(*held, nominalRange_, procAmp_);
    const bool picture = held != nullptr && placed && (l.direct || scaledOnCpu_ || (converted_ && mixer_->HasPicture()));
    if (picture) ++glPictures_;
    // Black around the picture (the whole window before the first frame).
    if (!picture || d.left > 0 || d.top > 0 || d.right < width || d.bottom < height) {
      f->glBindFramebuffer(GL_FRAMEBUFFER, target);
      f->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      f->glClear(GL_COLOR_BUFFER_BIT);
    }
    fallback_ = false;
    if (scaledOnCpu_) {
      mixer_->BlitInto(*scaled_, target, d.left, height - d.bottom);
    } else if (l.direct) {
      mixer_->DrawInto(*held, nominalRange_, procAmp_, target, d.left, height - d.bottom);
    } else if (picture) {
      const ShaderResizer::Source source{mixer_->Texture(), mixer_->Framebuffer(), mixer_->Width(), mixer_->Height()};
      const ShaderResizer::Target window{target, width, height, true};
      if (media::Failed(resizer_->Stretch(source, l.s, window, d, resizerType_))) {
        // A resizer whose shader does not build draws as the plain linear stretch.
        fallback_ = true;
        resizer_->Stretch(source, l.s, window, d, 0);
      }
    }
    if (grab != nullptr) {
      QImage image(width, height, QImage::Format_RGB32);
      f->glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
      f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
      f->glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
      *grab = image.mirrored(false, true);
    }
    exposed_ = window_->isExposed();
    if (flip && exposed_) context_->swapBuffers(window_);
  }
}

bool VideoWindow::ShowDirect(const media::SamplePtr& sample, bool put, const media::StillDue& stillDue) {
  std::lock_guard guard(lock_);
  if (!x11_.Bound() || !exposed_ || !context_ || refuseDevice_ || !CpuChosen() || surface_.width <= 0) return false;
  const auto& frame = sample->Frame();
  // Where its placement is the held frame's (a new size is laid out on the GUI thread first).
  if (!frame || frame->Width() != native_.cx || frame->Height() != native_.cy) return false;
  if (!LayoutOf(frame.get(), surface_).cpu) return false;
  if (pair_.Last() != frame) TakeFrame(sample, false);
  const Layout l = LayoutOf(frame.get(), surface_);
  if (!ScaleOnCpu(l)) return false;
  scaledOnCpu_ = true;
  ready_.reset();  // the GL's back buffer holds an older picture
  {
    // A show or a draw ahead still posted to the GUI thread would bring an older frame back.
    std::lock_guard pending(pendingLock_);
    if (pending_) ++skipped_;
    pending_.reset();
    pendingDue_ = nullptr;
    toPrepare_.reset();
  }
  if (!put) return true;
  if (stillDue) {
    // Behind a busy server the put waits: a frame whose time passed meanwhile stays off the screen.
    x11_.AwaitNextImage();
    if (!stillDue()) {
      ++late_;
      return true;
    }
  }
  if (!PutScaled(l.d)) return false;
  ++shown_;
  return true;
}

bool VideoWindow::PutScaled(const media::Rect& d) {
  if (x11_.Put(*scaled_, d.left, d.top, surface_.width, surface_.height)) return true;
  x11_.Unbind();  // the GL's way from now on, for this device
  x11Refused_ = true;
  return false;
}

void VideoWindow::Prepare(const media::SamplePtr& sample) {
  {
    std::lock_guard guard(lock_);
    PresentLocked(sample, false, nullptr);
    // The software GL draws when it is made to: all of it now, so the flip only copies.
    if (context_ && pair_.Last() == sample->Frame()) {
      context_->functions()->glFinish();
      ready_ = sample;
    }
  }
  ReportDisplayChanged();
}

bool VideoWindow::FlipPrepared(const media::SamplePtr& sample) {
  std::lock_guard guard(lock_);
  if (!sample || ready_ != sample) return false;
  ready_.reset();
  if (TestDevice() != DeviceState::Ok || !MakeCurrent() || context_->surface() != window_.data()) return false;
  if (x11_.Bound() && scaledOnCpu_) {
    // Made ahead on the CPU only: put on the window now.
    if (window_->isExposed() && !PutScaled(LayoutOf(pair_.Last().get(), surface_).d)) return false;
  } else if (window_->isExposed()) {
    context_->swapBuffers(window_);
  }
  ++shown_;
  return true;
}

void VideoWindow::Show(const media::SamplePtr& sample) {
  if (!FlipPrepared(sample)) {
    Present(sample, true);
  } else {
    ReportDisplayChanged();
  }
}

void VideoWindow::NoteLag(std::chrono::steady_clock::time_point since) {
  using Units = std::chrono::duration<media::RefTime, std::ratio<1, media::kUnitsPerSecond>>;
  const media::RefTime lag = std::chrono::duration_cast<Units>(std::chrono::steady_clock::now() - since).count();
  std::lock_guard guard(pendingLock_);
  lags_[lagNext_] = lag;
  lagNext_ = (lagNext_ + 1) % lags_.size();
  lagCount_ = std::min(lagCount_ + 1, lags_.size());
  std::array<media::RefTime, 16> sorted = lags_;
  std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(lagCount_));
  lead_ = sorted[lagCount_ / 2];
}

void VideoWindow::PrepareSample(const media::SamplePtr& sample) {
  if (!sample || !sample->Frame()) return;
  if (OnGuiThread()) return Prepare(sample);
  if (ShowDirect(sample, false)) return;
  std::lock_guard guard(pendingLock_);
  toPrepare_ = sample;
  if (preparePosted_) return;
  preparePosted_ = true;
  QMetaObject::invokeMethod(this, [this] {
    media::SamplePtr next;
    {
      std::lock_guard guard(pendingLock_);
      next = std::move(toPrepare_);
      toPrepare_.reset();
      preparePosted_ = false;
    }
    if (next) Prepare(next);
  }, Qt::QueuedConnection);
}

void VideoWindow::PostShow() {
  if (posted_) return;
  posted_ = true;
  QMetaObject::invokeMethod(this, [this] {
    media::SamplePtr sample;
    media::StillDue stillDue;
    std::chrono::steady_clock::time_point since;
    {
      std::lock_guard guard(pendingLock_);
      sample = std::move(pending_);
      pending_.reset();
      stillDue = std::move(pendingDue_);
      pendingDue_ = nullptr;
      since = pendingSince_;
      posted_ = false;
      drawing_ = true;
    }
    // Taken up after its time (the GUI thread busy or not given the CPU): left out, not shown late.
    if (sample && stillDue && !stillDue()) {
      ++late_;
    } else {
      Show(sample);
      if (sample) NoteLag(since);
    }
    {
      std::lock_guard guard(pendingLock_);
      drawing_ = false;
      streamShown_ = streamShown_ || sample != nullptr;
    }
    drawn_.notify_all();
  }, Qt::QueuedConnection);
}

media::HResult VideoWindow::ShowSample(const media::SamplePtr& sample, media::RefTime time) {
  return ShowTimedSample(sample, time, {});
}

media::HResult VideoWindow::ShowTimedSample(const media::SamplePtr& sample, media::RefTime time,
                                            const media::StillDue& stillDue) {
  (void)time;
  const auto asked = std::chrono::steady_clock::now();
  if (OnGuiThread()) {
    if (sample && stillDue && !stillDue()) {
      ++late_;
      return media::kOk;
    }
    Show(sample);
    if (sample) NoteLag(asked);
    std::lock_guard guard(pendingLock_);
    streamShown_ = streamShown_ || sample != nullptr;
    return media::kOk;
  }
  if (sample && sample->Frame() && ShowDirect(sample, true, stillDue)) {
    NoteLag(asked);
    std::lock_guard guard(pendingLock_);
    streamShown_ = true;
    return media::kOk;
  }
  std::unique_lock guard(pendingLock_);
  if (sample) {
    // As a flip would, the show waits while the frame before it is being drawn, so that a
    // window that draws too slowly makes frames late (and dropped, and counted) rather than
    // unseen. One the GUI thread has not taken up yet (busy elsewhere, or not given the CPU)
    // is not waited for but replaced: once the thread comes back it shows the frame due then,
    // not one already late, and this thread goes on judging frames at their times. The wait
    // is bounded: the GUI thread may itself be waiting for the engine.
    drawn_.wait_for(guard, kHandOverWait, [&] { return !drawing_; });
    if (pending_) ++skipped_;
    pending_ = sample;
    pendingDue_ = stillDue;
    pendingSince_ = asked;
  }
  PostShow();
  // The first frame of a stream is waited for until it is drawn (the first draw builds the
  // shaders): the clock starts only after it, so the frames behind it are not made late.
  if (sample && !streamShown_) drawn_.wait_for(guard, kFirstFrameWait, [&] { return streamShown_; });
  return media::kOk;
}

void VideoWindow::BeginStream() {
  {
    std::lock_guard pending(pendingLock_);
    pending_.reset();
    pendingDue_ = nullptr;
    toPrepare_.reset();
    streamShown_ = false;
    lagCount_ = lagNext_ = 0;
    lead_ = 0;
  }
  {
    std::lock_guard guard(lock_);
    pair_.Clear();
    ready_.reset();
    native_ = {};
    converted_ = false;
    scaled_.reset();
  }
  ShowSample(nullptr, 0);
}

media::HResult VideoWindow::RepaintVideo() { return ShowSample(nullptr, 0); }

media::HResult VideoWindow::SetVideoPosition(const media::NormalizedRect* source, const media::Rect* destination) {
  if (source == nullptr && destination == nullptr) return media::kPointer;
  if (source != nullptr && !source->IsValid()) return media::kInvalidArg;
  if (destination != nullptr && (destination->right < destination->left || destination->bottom < destination->top)) {
    return media::kInvalidArg;
  }
  {
    std::lock_guard guard(lock_);
    if (source != nullptr) {
      zoom_ = *source;
      placement_.SetZoom(zoom_, native_.cx, native_.cy);
    }
    if (destination != nullptr && !(*destination == placement_.destination)) {
      placement_.destination = *destination;
      const media::Rect client = ClientRect();
      placement_.ClampTarget(client.right, client.bottom);
      placement_.FitTarget(native_.cx, native_.cy);
      pair_.Renegotiated();
    } else if (source == nullptr) {
      return media::kOk;
    }
  }
  // A surface not shown yet draws nothing now (the player places the picture before it shows
  // its window): its expose draws it in its place.
  if (window_ && !window_->isExposed()) return media::kOk;
  return RepaintVideo();
}

media::HResult VideoWindow::GetVideoPosition(media::NormalizedRect& source, media::Rect& destination) const {
  std::lock_guard guard(lock_);
  source = zoom_;
  destination = placement_.destination;
  return media::kOk;
}

media::HResult VideoWindow::GetNativeVideoSize(media::VideoSize* size, media::VideoSize* aspect) const {
  if (size == nullptr && aspect == nullptr) return media::kInvalidArg;
  std::lock_guard guard(lock_);
  if (size != nullptr) *size = native_;
  if (aspect != nullptr) *aspect = native_;
  return media::kOk;
}

void VideoWindow::SetMediaType(const media::MediaType& type) {
  std::lock_guard guard(lock_);
  if (type.video.width > 0 && type.video.height > 0) {
    native_ = {type.video.width, type.video.height};
    placement_.SetZoom(zoom_, native_.cx, native_.cy);
    placement_.FitTarget(native_.cx, native_.cy);
  }
}

media::HResult VideoWindow::SetAspectRatioMode(std::uint32_t mode) {
  std::lock_guard guard(lock_);
  aspectMode_ = mode;
  return media::kOk;
}

media::HResult VideoWindow::GetAspectRatioMode(std::uint32_t& mode) const {
  std::lock_guard guard(lock_);
  mode = aspectMode_;
  return media::kOk;
}

media::HResult VideoWindow::GetCurrentImage(media::VideoImage& image) {
  if (!OnGuiThread()) {
    media::HResult hr = media::kFail;
    QMetaObject::invokeMethod(this, [&] { hr = GetCurrentImage(image); }, Qt::BlockingQueuedConnection);
    return hr;
  }
  media::HResult hr = media::kOk;
  {
    std::lock_guard guard(lock_);
    if (!pair_.Last()) return media::kNotInitialized;
    if (TestDevice() == DeviceState::Removed || !MakeCurrent()) {
      hr = media::kFail;  // reported below like any other loss, not at the next frame
    } else {
      if (!converted_) {
        converted_ = mixer_->Convert(*pair_.Last(), nominalRange_, procAmp_);
        if (converted_) ++glPictures_;
      }
      const bool read = converted_ && mixer_->ReadImage(image);
      pair_.Finish(false);
      hr = read ? media::kOk : media::kFail;
    }
  }
  ReportDisplayChanged();
  return hr;
}

media::ProcAmpValueRange VideoWindow::ProcAmpRangeOf(std::uint32_t property) {
  switch (property) {
    case media::kProcAmpBrightness: return {-100.0f, 100.0f, 0.0f, 1.0f};
    case media::kProcAmpContrast: return {0.0f, 10.0f, 1.0f, 0.01f};
    case media::kProcAmpHue: return {-180.0f, 180.0f, 0.0f, 1.0f};
    case media::kProcAmpSaturation: return {0.0f, 10.0f, 1.0f, 0.01f};
    default: return {};
  }
}

media::HResult VideoWindow::GetProcAmpRange(std::uint32_t property, media::ProcAmpValueRange& range) const {
  if (property != media::kProcAmpBrightness && property != media::kProcAmpContrast && property != media::kProcAmpHue &&
      property != media::kProcAmpSaturation) {
    return media::kInvalidArg;
  }
  range = ProcAmpRangeOf(property);
  return media::kOk;
}

media::HResult VideoWindow::SetProcAmpValues(std::uint32_t mask, const media::ProcAmpValues& values) {
  auto inRange = [](std::uint32_t property, float v) {
    const media::ProcAmpValueRange r = ProcAmpRangeOf(property);
    return v >= r.minimum - 1e-4f && v <= r.maximum + 1e-4f;
  };
  if (((mask & media::kProcAmpBrightness) && !inRange(media::kProcAmpBrightness, values.brightness)) ||
      ((mask & media::kProcAmpContrast) && !inRange(media::kProcAmpContrast, values.contrast)) ||
      ((mask & media::kProcAmpHue) && !inRange(media::kProcAmpHue, values.hue)) ||
      ((mask & media::kProcAmpSaturation) && !inRange(media::kProcAmpSaturation, values.saturation))) {
    return media::kInvalidArg;
  }
  {
    std::lock_guard guard(lock_);
    if (mask & media::kProcAmpBrightness) procAmp_.brightness = values.brightness;
    if (mask & media::kProcAmpContrast) procAmp_.contrast = values.contrast;
    if (mask & media::kProcAmpHue) procAmp_.hue = values.hue;
    if (mask & media::kProcAmpSaturation) procAmp_.saturation = values.saturation;
    converted_ = false;
  }
  // The adjustment shows at once, also while paused.
  return RepaintVideo();
}

media::HResult VideoWindow::GetProcAmpValues(std::uint32_t mask, media::ProcAmpValues& values) const {
  std::lock_guard guard(lock_);
  if (mask & media::kProcAmpBrightness) values.brightness = procAmp_.brightness;
  if (mask & media::kProcAmpContrast) values.contrast = procAmp_.contrast;
  if (mask & media::kProcAmpHue) values.hue = procAmp_.hue;
  if (mask & media::kProcAmpSaturation) values.saturation = procAmp_.saturation;
  return media::kOk;
}

media::HResult VideoWindow::SetNominalRange(std::uint32_t range) {
  {
    std::lock_guard guard(lock_);
    nominalRange_ = range;
    pair_.Renegotiated();
    converted_ = false;  // the held frame shows in the new range at once, repeat or not
  }
  return RepaintVideo();
}

void VideoWindow::BeforeApplication() {
  if (ScalingFromEnvironment() != Scaling::Gpu) ::setenv("LP_NUM_THREADS", "2", 0);
}

void VideoWindow::SetScaling(Scaling scaling) {
  std::lock_guard guard(lock_);
  scaling_ = scaling;
}

media::HResult VideoWindow::SetResizerType(int type) {
  std::lock_guard guard(lock_);
  resizerType_ = type;
  return media::kOk;
}

media::HResult VideoWindow::GetResizerType(int& type) const {
  std::lock_guard guard(lock_);
  type = resizerType_;
  return media::kOk;
}

int VideoWindow::RepeatCount() const {
  std::lock_guard guard(lock_);
  return pair_.RepeatCount();
}

QImage VideoWindow::GrabFramebuffer() {
  QImage image;
  Present(nullptr, false, &image);
  return image;
}

bool VideoWindow::Snapshot(const std::wstring& path, int format, int quality, int width, int height, bool keepNative) {
  media::VideoImage image;
  if (media::Failed(GetCurrentImage(image))) return false;
  SaveSnapshotImage(image, path, format, quality, width, height, keepNative);
  return true;
}

}  // namespace qvl::video
