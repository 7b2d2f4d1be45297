// Every graph starts with the saved picture (adjustment, output range, resizer), whatever a
// window thread holds as it starts: a file and a live stream, plain and with the graph held
// over the run, each graph's picture read back from the window it draws into.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/media/SoundOutput.h"
#include "platform/media/SteadyTimeSource.h"
#include "platform/media/VideoDisplay.h"
#include "player/engine/DSPlayer.h"
#include "player/engine/DSR.h"
#include "player/engine/EVRCustom.h"
#include "player/engine/tests/EngineFixture.h"
#include "player/engine/tests/HookedOutput.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/media/SimulatedSoundOutput.h"
#include "testing/peercast/StandInNode.h"

namespace dsp {
namespace start_picture_test {

namespace qm = qvl::media;
using test::Recorder;
using test::WaitFor;

constexpr const char* kId = "0123456789ABCDEF0123456789ABCDEF";

// The player's one video window as the renderers of all its graphs share it: it keeps the
// adjustment, output range and resizer it was given last, and shows frames nowhere.
class PictureWindow : public qm::VideoDisplay {
 public:
  struct Picture {
    qm::ProcAmpValues procAmp;
    std::uint32_t range = 0;
    int resizer = -1;
  };
  Picture Now() const {
    std::lock_guard guard(lock_);
    return picture_;
  }
  qm::HResult ShowSample(const qm::SamplePtr&, qm::RefTime) override { return qm::kOk; }
  void BeginStream() override {}
  qm::HResult SetVideoPosition(const qm::NormalizedRect*, const qm::Rect*) override { return qm::kOk; }
  qm::HResult GetVideoPosition(qm::NormalizedRect&, qm::Rect&) const override { return qm::kOk; }
  qm::HResult GetNativeVideoSize(qm::VideoSize*, qm::VideoSize*) const override { return qm::kOk; }
  qm::HResult SetAspectRatioMode(std::uint32_t) override { return qm::kOk; }
  qm::HResult GetAspectRatioMode(std::uint32_t&) const override { return qm::kOk; }
  qm::HResult RepaintVideo() override { return qm::kOk; }
  qm::HResult GetCurrentImage(qm::VideoImage&) override { return qm::kNotInitialized; }
  qm::HResult GetProcAmpRange(std::uint32_t property, qm::ProcAmpValueRange& range) const override {
    range = property == qm::kProcAmpBrightness || property == qm::kProcAmpHue ? qm::ProcAmpValueRange{-100.0f, 100.0f, 0.0f, 1.0f}
                                                                               : qm::ProcAmpValueRange{0.0f, 10.0f, 1.0f, 0.01f};
    return qm::kOk;
  }
  qm::HResult SetProcAmpValues(std::uint32_t mask, const qm::ProcAmpValues& values) override {
    std::lock_guard guard(lock_);
    if (mask & qm::kProcAmpBrightness) picture_.procAmp.brightness = values.brightness;
    if (mask & qm::kProcAmpContrast) picture_.procAmp.contrast = values.contrast;
    if (mask & qm::kProcAmpHue) picture_.procAmp.hue = values.hue;
    if (mask & qm::kProcAmpSaturation) picture_.procAmp.saturation = values.saturation;
    return qm::kOk;
  }
  qm::HResult GetProcAmpValues(std::uint32_t, qm::ProcAmpValues& values) const override {
    std::lock_guard guard(lock_);
    values = picture_.procAmp;
    return qm::kOk;
  }
  qm::HResult SetNominalRange(std::uint32_t range) override {
    std::lock_guard guard(lock_);
    picture_.range = range;
    return qm::kOk;
  }
  qm::HResult SetResizerType(int type) override {
    std::lock_guard guard(lock_);
    picture_.resizer = type;
    return qm::kOk;
  }
  qm::HResult GetResizerType(int& type) const override {
    std::lock_guard guard(lock_);
    type = picture_.resizer;
    return qm::kOk;
  }
  bool Snapshot(const std::wstring&, int, int, int, int, bool) override { return false; }

 private:
  mutable std::mutex lock_;
  Picture picture_;
};

// Where the test steps into each graph's start: the run waits at the gate until it is opened,
// and a window's placing of the picture, once armed, holds the graph until released.
class StartSteps {
 public:
  explicit StartSteps(bool held) : held_(held) {}
  bool held() const { return held_; }
  // On the run thread, inside the graph's run (held starts only wait there).
  void AtGate() {
    std::unique_lock guard(lock_);
    ++reached_;
    changed_.notify_all();
    changed_.wait(guard, [&] { return !held_ || opened_ >= reached_; });
  }
  void Open() {
    std::lock_guard guard(lock_);
    ++opened_;
    changed_.notify_all();
  }
  // On the window's thread, with the graph locked.
  void WhilePlacing() {
    std::unique_lock guard(lock_);
    if (!armed_) return;
    armed_ = false;
    inside_ = true;
    changed_.notify_all();
    changed_.wait(guard, [&] { return !inside_; });
  }
  void Arm() {
    std::lock_guard guard(lock_);
    armed_ = true;
  }
  void Release() {
    std::lock_guard guard(lock_);
    armed_ = inside_ = false;
    changed_.notify_all();
  }
  bool Reached(int graphs) const {
    std::lock_guard guard(lock_);
    return reached_ >= graphs;
  }
  bool Inside() const {
    std::lock_guard guard(lock_);
    return inside_;
  }

 private:
  const bool held_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  int reached_ = 0, opened_ = 0;
  bool armed_ = false, inside_ = false;
};

// The program's renderer over the shared window.
class PlacedRenderer : public EVRCustom {
 public:
  PlacedRenderer(std::shared_ptr<PictureWindow> window, std::shared_ptr<StartSteps> steps)
      : window_(std::move(window)), steps_(std::move(steps)) {}
  bool create(qm::FilterGraph* graph, std::shared_ptr<qm::VideoDisplay>) override { return EVRCustom::create(graph, window_); }
  bool setVideoPosition(const qm::Rect& rect) override {
    steps_->WhilePlacing();
    return EVRCustom::setVideoPosition(rect);
  }

 private:
  std::shared_ptr<PictureWindow> window_;
  std::shared_ptr<StartSteps> steps_;
};

struct Start {
  const char* name;
  bool live;
  bool held;
};

class StartPicture : public ::testing::TestWithParam<Start> {};

TEST_P(StartPicture, EveryGraphShowsTheSavedAdjustment) {
  const Start start = GetParam();
  qvl::testing::FlvSpec spec;
  spec.seconds = 2;
  const auto clip = qvl::testing::MakeFlv(spec);
  ASSERT_FALSE(clip.empty());
  qvl::testing::TempDir dir;
  const auto file = dir.path() / "映像調整" / "保存した調整.flv";
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::copy_file(clip, file);
  // A live channel whose data ends is built again: its second graph as well.
  qvl::testing::StandInNode node;
  qvl::testing::StandInNode::Channel channel;
  channel.name = "映像調整チャンネル";
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(file), 1000);
  channel.bytesPerSecond = channel.stream.size() / 2 + 1;
  channel.servings = 2;
  node.AddChannel(kId, channel);
  const int graphs = start.live ? 2 : 1;

  auto window = std::make_shared<PictureWindow>();
  auto steps = std::make_shared<StartSteps>(start.held);
  utl::SyncLog log;
  Recorder recorder;
  auto parts = recorder.Parts(20);
  parts.videoRenderer = [&](bool) -> std::shared_ptr<IBaseVideoRenderer> {
    return std::make_shared<PlacedRenderer>(window, steps);
  };
  auto time = std::make_shared<qm::SteadyTimeSource>();
  parts.audioRenderer = [&]() -> std::shared_ptr<IBaseAudioRenderer> {
    // The sound server as the graph's run meets it: its open waits at the steps' gate.
    return std::make_shared<DSR>([&]() -> std::unique_ptr<qm::SoundOutput> {
      return std::make_unique<test::HookedOutput>(std::make_unique<qvl::testing::SimulatedSoundOutput>(time),
                                                  [&] { steps->AtGate(); });
    });
  };
  DSPlayer player(&log, parts);
  BuildConfig config;
  config.connect.rebuildWait = 1;
  config.video.procamp = true;
  config.video.brightness = 4000;  // 40 steps over the mixer's 0
  config.video.contrast = 120;
  config.video.hue = -1500;
  config.video.saturation = 150;
  config.video.nominalRange = 1;  // 16-235
  config.video.resizer = 4;
  const std::string stream = node.StreamUrl(kId);
  const std::wstring address = start.live ? std::wstring(stream.begin(), stream.end()) : qvl::file::FromPath(file);
  ASSERT_TRUE(player.init(recorder.Window(), address, config));
  player.start();

  for (int graph = 1; graph <= graphs; ++graph) {
    SCOPED_TRACE("graph " + std::to_string(graph));
    ASSERT_TRUE(WaitFor([&] { return steps->Reached(graph); })) << test::DumpLog(log);
    std::thread placer;
    if (start.held) {
      // The window places the picture as soon as the graph is free, and holds it over the
      // run's end.
      steps->Arm();
      placer = std::thread([&] { WaitFor([&] { return player.setVideoPosition({0, 0, 320, 240}); }); });
      EXPECT_TRUE(WaitFor([&] { return steps->Inside(); })) << "the window never got the graph";
      steps->Open();
    }
    const bool started = WaitFor([&] { return recorder.Count(IBaseBuilder::kEventStarted) >= graph; });
    const PictureWindow::Picture picture = window->Now();
    steps->Release();
    if (placer.joinable()) placer.join();
    ASSERT_TRUE(started) << test::DumpLog(log);
    EXPECT_FLOAT_EQ(picture.procAmp.brightness, 40.0f);
    EXPECT_NEAR(picture.procAmp.contrast, 1.2f, 1e-4f);
    EXPECT_FLOAT_EQ(picture.procAmp.hue, -15.0f);
    EXPECT_FLOAT_EQ(picture.procAmp.saturation, 1.5f);
    EXPECT_EQ(picture.range, 2u) << "16-235";
    EXPECT_EQ(picture.resizer, 4);
  }
  EXPECT_TRUE(player.stop());
}

INSTANTIATE_TEST_SUITE_P(Starts, StartPicture,
                         ::testing::Values(Start{"File", false, false}, Start{"FileHeld", false, true},
                                           Start{"Live", true, false}, Start{"LiveHeld", true, true}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace start_picture_test
}  // namespace dsp
