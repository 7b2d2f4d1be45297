#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/media/SteadyTimeSource.h"
#include "player/engine/DSPlayer.h"
#include "player/engine/IBaseAudioRenderer.h"
#include "player/engine/tests/EngineFixture.h"
#include "utl/SyncLog.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/media/ScaledTime.h"
#include "testing/media/SimulatedSoundOutput.h"

namespace dsp {
namespace dsplayer_test {

using test::Recorder;
using test::WaitFor;

std::wstring Status(DSPlayer& player) {
  std::wstring text;
  player.status.Get(text);
  return text;
}

bool Increasing(const std::vector<std::int64_t>& times) {
  for (std::size_t i = 1; i < times.size(); ++i) {
    if (times[i] <= times[i - 1]) return false;
  }
  return true;
}

TEST(DSPlayerTest, AddressesAreClassified) {
  struct Case {
    std::wstring address;
    int mode;
  } cases[] = {
      {L"C:\\video\\clip.flv", DSPlayer::kModeFile},
      {L"/home/user/clip.mp4", DSPlayer::kModeFile},
      {L"http://localhost:7144/pls/0123456789ABCDEF0123456789ABCDEF?tip=1.2.3.4:7144", DSPlayer::kModeChannel},
      {L"HTTP://localhost:7144/pls/0123456789ABCDEF0123456789ABCDEF", DSPlayer::kModeStream},
      {L"http://example.com/live.flv", DSPlayer::kModeStream},
      {L"mms://example.com:8080", DSPlayer::kModeStream},
      {L"http://example.com", DSPlayer::kModeFile},
  };
  utl::SyncLog log;
  DSPlayer player(&log);
  Recorder recorder;
  for (const auto& c : cases) {
    ASSERT_TRUE(player.init(recorder.Window(), c.address, BuildConfig{}));
    EXPECT_EQ(player.mode, c.mode) << std::string(c.address.begin(), c.address.end());
  }
}

TEST(DSPlayerTest, StopWithNothingStartedSucceeds) {
  utl::SyncLog log;
  DSPlayer player(&log);
  EXPECT_TRUE(player.stop());
  EXPECT_FALSE(player.isPlaying());
  std::int64_t position = 0;
  EXPECT_FALSE(player.getPosition(position));
}

TEST(DSPlayerTest, VolumeTurnsIntoAttenuationAndBack) {
  struct Case {
    int percent;
    long attenuation;
  } cases[] = {{0, -10000}, {1, -4000}, {10, -2000}, {50, -602}, {100, 0}};
  for (const auto& c : cases) EXPECT_EQ(IBaseAudioRenderer::ToAttenuation(c.percent), c.attenuation) << c.percent;
  for (int p = 1; p <= 100; ++p) EXPECT_EQ(IBaseAudioRenderer::ToPercent(IBaseAudioRenderer::ToAttenuation(p)), p);
}

TEST(DSPlayerTest, LevelsReachTheRendererInItsUnits) {
  qvl::media::FilterGraph graph;
  DSR renderer;
  ASSERT_TRUE(renderer.create(&graph));
  auto* filter = static_cast<qvl::media::AudioRenderer*>(renderer.getFilter());
  long value = 0;
  struct Case {
    int percent;
    long volume;
  } volumes[] = {{50, -602}, {1, -4000}, {0, -10000}, {100, 0}};
  for (const auto& c : volumes) {
    ASSERT_TRUE(renderer.setVolume(c.percent));
    filter->GetVolume(value);
    EXPECT_EQ(value, c.volume);
    int back = -1;
    ASSERT_TRUE(renderer.getVolume(back));
    EXPECT_EQ(back, c.percent);
  }
  ASSERT_TRUE(renderer.setBalance(-100));
  filter->GetBalance(value);
  EXPECT_EQ(value, -10000);
  ASSERT_TRUE(renderer.setBalance(35));
  int balance = 0;
  ASSERT_TRUE(renderer.getBalance(balance));
  EXPECT_EQ(balance, 3500);
}

struct Clip {
  const char* format;
  const char* extension;
};

class FilePlayback : public ::testing::TestWithParam<Clip> {};

TEST_P(FilePlayback, FilePlaysThroughTheSplitter) {
  const auto file = qvl::testing::MakeClip({}, GetParam().format, GetParam().extension);
  ASSERT_FALSE(file.empty());
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts());
  ASSERT_TRUE(player.init(recorder.Window(), qvl::file::FromPath(file), BuildConfig{}));
  EXPECT_EQ(player.mode, DSPlayer::kModeFile);
  player.start();
  ASSERT_TRUE(WaitFor([&] { return recorder.VideoTimes().size() >= 20 && recorder.AudioTimes().size() >= 20; }));
  EXPECT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventStarted) == 1 && player.isPlaying(); }));
  EXPECT_TRUE(Increasing(recorder.AudioTimes()));
  EXPECT_TRUE(Increasing(recorder.VideoTimes()));
  std::int64_t duration = 0;
  EXPECT_TRUE(WaitFor([&] { return player.getDuration(duration); }));
  EXPECT_NEAR(static_cast<double>(duration), 4e7, 0.2e7);
  // A window's call is turned away while the engine is busy (its loop's look at the graph): asked again.
  qvl::media::VideoSize size;
  EXPECT_TRUE(WaitFor([&] { return player.getVideoSize(size); }));
  EXPECT_EQ(size, (qvl::media::VideoSize{160, 120}));
  std::vector<GraphManager::FilterEntry> filters;
  EXPECT_TRUE(WaitFor([&] { return player.getFilters(filters); }));
  EXPECT_GE(filters.size(), 5u);  // source, splitter, two decoders, two renderers
  // Only our FLV splitter has a page; it is read under the locks and shown after them.
  const bool flv = std::string(GetParam().extension) == "flv";
  std::size_t withPage = filters.size();
  for (std::size_t i = 0; i < filters.size(); ++i) {
    if (filters[i].hasPropertyPages) {
      EXPECT_EQ(withPage, filters.size()) << "a second filter with a page";
      withPage = i;
    }
  }
  EXPECT_EQ(withPage < filters.size(), flv);
  for (std::size_t i = 0; i <= filters.size(); ++i) {
    FilterPage page;
    const bool shown = player.showFilterProperty(i, [&](const FilterPage& p) { page = p; });
    EXPECT_EQ(shown, withPage < filters.size() && i == withPage) << i;
    if (!shown) continue;
    EXPECT_EQ(page.caption, filters[i].name);
    ASSERT_FALSE(page.rows.empty());
    EXPECT_EQ(page.rows.front().first, L"エンコーダ");
    const auto buffer = std::find_if(page.rows.begin(), page.rows.end(),
                                     [](const auto& row) { return row.first == L"初期バッファ"; });
    ASSERT_NE(buffer, page.rows.end());
    EXPECT_EQ(buffer->second, L"0 ms");
  }

  ASSERT_TRUE(player.stop());
  EXPECT_EQ(recorder.Count(IBaseBuilder::kEventEnded), 1);
  EXPECT_EQ(Status(player), L"停止");
  EXPECT_FALSE(player.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Containers, FilePlayback,
                         ::testing::Values(Clip{"mp4", "mp4"}, Clip{"matroska", "mkv"}, Clip{"flv", "flv"}),
                         [](const auto& info) { return std::string(info.param.extension); });

// The sound of this file starts 5 s after its picture, so the splitter reads more picture than
// its time bound before the first sound: the bound gives way while the sound has nothing queued.
TEST(DSPlayerTest, AFileWhoseSoundLiesFarBehindItsPicturePlays) {
  qvl::testing::TempDir dir;
  const auto file = dir / "音ずれ.mkv";
  int status = -1;
  qvl::testing::RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=160x120:rate=25:duration=6", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=44100:duration=1", "-filter_complex",
                            "[1:a]adelay=5000:all=1[a]", "-map", "0:v", "-map", "[a]", "-c:v", "libx264",
                            "-preset", "ultrafast", "-c:a", "aac", file.string()},
                           &status);
  ASSERT_EQ(status, 0);
  utl::SyncLog log;
  Recorder recorder;
  auto parts = recorder.Parts();
  // The graph's clock runs four times the wall's: what is tested is the order the splitter
  // reads in, not the pace, and the six seconds play in two.
  parts.clockTime = std::make_shared<qvl::testing::ScaledTime>(std::make_shared<qvl::media::SteadyTimeSource>(), 4);
  DSPlayer player(&log, parts);
  ASSERT_TRUE(player.init(recorder.Window(), qvl::file::FromPath(file), BuildConfig{}));
  player.start();
  EXPECT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventFileEnd) == 1; }, std::chrono::seconds(60)));
  EXPECT_GE(recorder.VideoTimes().size(), 140u);
  EXPECT_FALSE(recorder.AudioTimes().empty());
  EXPECT_TRUE(player.stop());
}

// A renderer whose size question can be held, holding the graph with it, as a window's
// question does for a while on a loaded machine.
struct HeldSizeRenderer : NullVideoRenderer {
  HeldSizeRenderer(std::atomic<bool>& hold, std::shared_future<void> open, std::promise<void>& inside)
      : hold(hold), open(std::move(open)), inside(inside) {}
  bool getNativeVideoSize(qvl::media::VideoSize& size) override {
    if (hold.exchange(false)) {
      inside.set_value();
      open.wait();
    }
    return NullVideoRenderer::getNativeVideoSize(size);
  }
  std::atomic<bool>& hold;
  std::shared_future<void> open;
  std::promise<void>& inside;
};

// The state after the start is sampled when the run is through; the graph busy with a window's
// question at that moment, it is sampled again afterwards: the player knows it plays.
TEST(DSPlayerTest, ThePlayingStateIsKnownWhenTheGraphWasBusyAtTheStart) {
  const auto file = qvl::testing::MakeClip({}, "mp4", "mp4");
  ASSERT_FALSE(file.empty());
  utl::SyncLog log;
  Recorder recorder;
  std::promise<void> release, inside;
  std::shared_future<void> open = release.get_future().share();
  std::atomic<bool> hold{false};
  auto parts = recorder.Parts();
  parts.videoRenderer = [&](bool) -> std::shared_ptr<IBaseVideoRenderer> {
    return std::make_shared<HeldSizeRenderer>(hold, open, inside);
  };
  DSPlayer player(&log, parts);
  std::thread asker;
  PlayerWindow window = recorder.Window();
  // Told on the run's own thread as it ends: the question is in before the run is through.
  window.post = [&, told = window.post](unsigned message, std::uintptr_t code, std::intptr_t param) {
    if (message == kPlayerEventMessage && code == IBaseBuilder::kEventStarted && !asker.joinable()) {
      hold = true;
      asker = std::thread([&] {
        qvl::media::VideoSize size;
        // A call that finds the engine busy returns at once: asked until the question is in.
        while (hold.load()) player.getVideoSize(size);
      });
      inside.get_future().wait();
    }
    told(message, code, param);
  };
  ASSERT_TRUE(player.init(window, qvl::file::FromPath(file), BuildConfig{}));
  player.start();
  EXPECT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventStarted) == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  release.set_value();
  if (asker.joinable()) asker.join();
  EXPECT_TRUE(WaitFor([&] { return player.isPlaying(); }));
  EXPECT_TRUE(player.stop());
}

TEST(DSPlayerTest, FileEndIsReportedOnce) {
  qvl::testing::FlvSpec spec;
  spec.seconds = 1;
  const auto file = qvl::testing::MakeClip(spec, "mp4", "mp4");
  ASSERT_FALSE(file.empty());
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts());
  ASSERT_TRUE(player.init(recorder.Window(), qvl::file::FromPath(file), BuildConfig{}));
  player.start();
  ASSERT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventFileEnd) == 1; }));
  // Seeking back to the start re-arms the report.
  ASSERT_TRUE(WaitFor([&] { return player.seek(0); }));
  EXPECT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventFileEnd) == 2; }));
  EXPECT_TRUE(player.stop());
}

// A sound server that takes the stream only two seconds after the open: the file plays on
// without sound and the log says the sound output could not be opened; the stream is asked for
// meanwhile, and once the server takes it the sound goes there and the log says so.
TEST(DSPlayerTest, ASoundOutputThatOpensLateIsAskedForWhileTheFilePlays) {
  qvl::testing::FlvSpec spec;
  spec.seconds = 8;
  const auto file = qvl::testing::MakeFlv(spec);
  ASSERT_FALSE(file.empty());
  utl::SyncLog log;
  Recorder recorder;
  auto parts = recorder.Parts();
  auto time = std::make_shared<qvl::media::SteadyTimeSource>();
  std::atomic<qvl::testing::SimulatedSoundOutput*> card{nullptr};  // owned by the renderer
  parts.audioRenderer = [&]() -> std::shared_ptr<IBaseAudioRenderer> {
    return std::make_shared<DSR>([&]() -> std::unique_ptr<qvl::media::SoundOutput> {
      auto made = std::make_unique<qvl::testing::SimulatedSoundOutput>(time);
      made->AnswerFrom(time->Now() + 2 * qvl::media::kUnitsPerSecond);
      card = made.get();
      return made;
    });
  };
  DSPlayer player(&log, parts);
  ASSERT_TRUE(player.init(recorder.Window(), qvl::file::FromPath(file), BuildConfig{}));
  player.start();
  std::wstring said;
  auto logSays = [&](const std::wstring& text) {
    std::vector<utl::Log> entries;
    log.TakeMatching(entries, [](const utl::Log&) { return true; });
    for (const auto& entry : entries) said += entry.text + L"\n";
    return said.find(text) != std::wstring::npos;
  };
  EXPECT_TRUE(WaitFor([&] { return logSays(L"サウンド出力を開けません"); })) << qvl::text::ToUtf8(said);
  EXPECT_TRUE(WaitFor([&] { return recorder.VideoTimes().size() >= 10; })) << "the picture waits for the sound";
  EXPECT_TRUE(WaitFor([&] { return logSays(L"サウンド出力を開きました"); })) << qvl::text::ToUtf8(said);
  EXPECT_TRUE(WaitFor([&] { return card.load() != nullptr && card.load()->Written() > 0; }));
  EXPECT_TRUE(player.stop());
}

TEST(DSPlayerTest, FileThatCannotBeBuiltEndsWithTheFailureEvents) {
  qvl::testing::TempDir dir;
  const auto file = dir / "broken.mp4";
  std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts());
  ASSERT_TRUE(player.init(recorder.Window(), qvl::file::FromPath(file), BuildConfig{}));
  player.start();
  ASSERT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventEnded) == 1; }));
  EXPECT_EQ(recorder.Events(), (std::vector<int>{IBaseBuilder::kEventFileEnd, IBaseBuilder::kEventEnded}));
  EXPECT_TRUE(WaitFor([&] { return Status(player) == L"停止"; }));
  EXPECT_TRUE(player.stop());
}

// A file that is not there, opened first and after a file that plays: what played stops, the
// status names the file and says it was not found, and nothing is built for it.
TEST(DSPlayerTest, AMissingFileIsSaidSoAndNothingPlays) {
  qvl::testing::FlvSpec spec;
  spec.seconds = 30;
  const auto clip = qvl::testing::MakeClip(spec, "flv", "flv");
  ASSERT_FALSE(clip.empty());
  qvl::testing::TempDir dir;
  const auto missing = dir / "ビデオ" / "録画 テスト.flv";
  for (const bool afterAFile : {false, true}) {
    SCOPED_TRACE(afterAFile ? "after a file" : "first");
    utl::SyncLog log;
    Recorder recorder;
    DSPlayer player(&log, recorder.Parts());
    if (afterAFile) {
      ASSERT_TRUE(player.init(recorder.Window(), qvl::file::FromPath(clip), BuildConfig{}));
      player.start();
      ASSERT_TRUE(WaitFor([&] { return player.isPlaying(); }));
    }
    ASSERT_TRUE(WaitFor([&] { return player.init(recorder.Window(), qvl::file::FromPath(missing), BuildConfig{}); }));
    player.start();
    EXPECT_TRUE(WaitFor([&] { return Status(player) == L"ファイルが見つかりません: 録画 テスト.flv"; })) << qvl::text::ToUtf8(Status(player));
    EXPECT_FALSE(player.isPlaying());
    std::int64_t position = 0;
    EXPECT_FALSE(player.getPosition(position));
    // Only the end of what played; no failure that would move a folder's play on.
    EXPECT_EQ(recorder.Count(IBaseBuilder::kEventFileEnd), 0);
    EXPECT_EQ(recorder.Count(IBaseBuilder::kEventEnded), afterAFile ? 1 : 0);
    EXPECT_TRUE(player.stop());
  }
}

// A source that holds the build (and so the graph lock) until released.
struct Gate {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> open = release.get_future().share();
};

TEST(DSPlayerTest, CallsWhileBusyReturnFalseAtOnce) {
  const auto file = qvl::testing::MakeClip({}, "mp4", "mp4");
  ASSERT_FALSE(file.empty());
  utl::SyncLog log;
  Recorder recorder;
  auto gate = std::make_shared<Gate>();
  auto parts = recorder.Parts();
  std::atomic<int> made{0};
  auto normal = parts.asyncSource;
  parts.asyncSource = [&, gate, normal] {
    if (made++ == 0) {
      gate->entered.set_value();
      gate->open.wait();
    }
    return normal();
  };
  DSPlayer player(&log, parts);
  auto entered = gate->entered.get_future();
  ASSERT_TRUE(player.init(recorder.Window(), qvl::file::FromPath(file), BuildConfig{}));
  player.start();
  entered.wait();
  // The build holds the graph lock: the player lock is free, the graph's parts are not.
  EXPECT_FALSE(player.togglePause());
  EXPECT_FALSE(player.setVolume(20));
  std::vector<GraphManager::FilterEntry> filters;
  EXPECT_FALSE(player.getFilters(filters));

  // A new start has to stop the held builder first and keeps the player lock meanwhile.
  player.start();
  ASSERT_TRUE(WaitFor([&] { return !player.init(recorder.Window(), qvl::file::FromPath(file), BuildConfig{}); }));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.setMute(true));
  std::int64_t position = 0;
  EXPECT_FALSE(player.getPosition(position));

  gate->release.set_value();
  EXPECT_TRUE(WaitFor([&] { return player.isPlaying(); }));
  EXPECT_TRUE(WaitFor([&] { return player.setVolume(20); }));
  EXPECT_TRUE(player.stop());
}

TEST(DSPlayerTest, StopAsyncEndsPlayback) {
  const auto file = qvl::testing::MakeClip({}, "matroska", "mkv");
  ASSERT_FALSE(file.empty());
  utl::SyncLog log;
  Recorder recorder;
  DSPlayer player(&log, recorder.Parts());
  ASSERT_TRUE(player.init(recorder.Window(), qvl::file::FromPath(file), BuildConfig{}));
  player.start();
  ASSERT_TRUE(WaitFor([&] { return player.isPlaying(); }));
  player.stopAsync();
  EXPECT_TRUE(WaitFor([&] { return recorder.Count(IBaseBuilder::kEventEnded) == 1 && Status(player) == L"停止"; }));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_TRUE(player.stop());
}

}  // namespace
}  // namespace dsp
