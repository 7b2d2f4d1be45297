// A live channel played by the program under openbox, minimised by the middle click a user set
// to 最小化して一時停止 (a stream does not pause: it plays on unseen), its window brought back
// (which plays what the minimise paused), and then a stretch where the broadcaster comes slow:
// every flash of the picture from the window's return on is heard with its beep, within 80 ms. The sound is late once it comes later than the sound device needs it, not only once
// its time has passed, whatever the window did to the graph in between; the stops of the slow
// stretch move picture and sound on together.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/Spawn.h"
#include "testing/desktop/ManagedDesktop.h"
#include "testing/desktop/PixelWatch.h"
#include "testing/main/ProgramCopy.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"
#include "testing/media/FlvFixture.h"
#include "testing/media/LipSyncPairs.h"
#include "testing/media/PulseDaemon.h"
#include "testing/media/SinkMonitor.h"
#include "testing/media/SteadyNow.h"
#include "testing/peercast/StandInNode.h"

namespace live_pause_program_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qvl::media::RefTime;
using qvl::testing::WaitFor;

constexpr int kLeft = 100, kTop = 100, kWidth = 320, kHeight = 240;
constexpr int kClipSeconds = 70;
const std::string kChannelId = "5E5E5E5E0A0A0A0A5E5E5E5E0A0A0A0A";
// A flash and its beep further apart than this are not together to a viewer: the beep was cut,
// lost or heard late.
constexpr double kTogetherMs = 80;

RefTime Units(std::chrono::steady_clock::duration d) { return qvl::testing::SteadyTime(std::chrono::steady_clock::time_point(d)); }

TEST(LivePause, MinimisedAndBackThroughASlowStretchOfTheSourceEveryFlashIsHeardWithItsBeep) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  qvl::testing::TempDir dir;
  qvl::testing::ManagedDesktop desktop(1280, 800, dir.path());
  if (desktop.Display().empty()) GTEST_SKIP() << "no Xvfb to start";
  ASSERT_EQ(desktop.Failure(), "");
  qvl::testing::PulseDaemon pulse;
  if (!pulse.Running()) GTEST_SKIP() << "no pulseaudio to start";
  qvl::testing::SinkMonitor heard(pulse.Server());
  ASSERT_TRUE(heard.Running());

  // White with a beep for the first 100 ms of every second, black and silent between.
  const auto clip = qvl::testing::MakeFlv({.seconds = kClipSeconds, .gop = 30, .rate = 30, .size = "320x240", .flashBeep = true});
  ASSERT_FALSE(clip.empty());
  qvl::testing::StandInNode node;
  qvl::testing::StandInNode::Channel channel;
  channel.name = "遅れる配信 テスト";
  channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(clip), 300000);
  channel.bytesPerSecond = channel.stream.size() / kClipSeconds;
  channel.burstBytes = channel.bytesPerSecond * 2;
  // Small writes, as a relay passes on a stream of few bytes a second (a piece of 16 KB would
  // be seconds of it).
  channel.chunk = 1024;
  // One stretch at 60 % of the pace for 10 s: 4 s behind, more than the player holds.
  channel.slowEvery = 36s;
  channel.slowMin = channel.slowMax = 10s;
  channel.slowMinPercent = channel.slowMaxPercent = 60;
  const auto stretches = qvl::testing::StandInNode::SlowStretches(channel, 60s);
  ASSERT_FALSE(stretches.empty());
  const auto stretch = stretches.front();
  node.AddChannel(kChannelId, channel);

  // The program in a Japanese-named folder; its middle click on a live channel set to
  // 最小化して一時停止.
  const fs::path folder = dir / "テスト" / "一時停止して戻る";
  fs::create_directories(folder);
  const fs::path exe = folder / "QVLPlayer";
  qvl::testing::CopyProgram(QVLPLAYER_EXE, exe);
  std::ofstream(folder / "QVLPlayer.xml")
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\"><placement left=\"" << kLeft << "\" top=\""
      << kTop << "\" right=\"" << kLeft + kWidth << "\" bottom=\"" << kTop + kHeight
      << "\"/><window><ratio play=\"false\"/></window><operation><mouse><online mclick=\"3\"/></mouse></operation>"
         "<detail><network><rebuild wait=\"60\"/></network></detail></root>\n";
  const auto& user = desktop.User();
  user.Do("mousemove 1270 790");
  const std::string address = "http://" + node.HostPort() + "/pls/" + kChannelId + "?tip=127.0.0.1:7144";
  auto started = qvl::process::Spawn(
      {"env", {"DISPLAY=" + desktop.Display(), "PULSE_SERVER=" + pulse.Server(), exe.string(), address, channel.name}});
  ASSERT_TRUE(started);
  struct Ended {
    pid_t pid;
    ~Ended() {
      ::kill(pid, SIGKILL);
      qvl::process::WaitForExit(pid);
    }
  } ended{started.pid};

  // The main window: the tallest of the player's shown windows of the saved width.
  std::string main;
  ASSERT_TRUE(WaitFor([&] {
    int tallest = 0;
    for (const auto& [id, title] : user.Windows(started.pid)) {
      const auto r = user.Geometry(id);
      if (r.width == kWidth && r.height >= kHeight && r.height > tallest) {
        main = id;
        tallest = r.height;
      }
    }
    return !main.empty();
  }, qvl::testing::kProgramStartDeadline)) << "no main window";
  const auto at = user.Geometry(main);
  const int x = at.x + kWidth / 2, y = at.y + kHeight / 2;
  qvl::testing::PixelWatch watch(desktop.Display(), x, y);
  ASSERT_TRUE(watch.Ok());
  const auto beepsAfter = [&](RefTime from) {
    const auto all = heard.Onsets();
    return std::count_if(all.begin(), all.end(), [&](RefTime b) { return b >= from; });
  };
  ASSERT_TRUE(WaitFor([&] { return watch.Flashes().size() >= 3 && beepsAfter(0) >= 3; }, qvl::testing::kProgramStartDeadline))
      << watch.Flashes().size() << " flashes, " << beepsAfter(0) << " beeps";

  const auto shown = [&] {
    const auto windows = user.Windows(started.pid);
    return std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return w.first == main; });
  };
  // The user's middle click: the window goes (a live channel does not pause: it plays on
  // unseen), and stays so a while.
  ASSERT_TRUE(user.Do("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 2"));
  ASSERT_TRUE(WaitFor([&] { return !shown(); })) << "the window was not minimised";
  const auto minimised = std::chrono::steady_clock::now();
  WaitFor([&] { return std::chrono::steady_clock::now() - minimised > 2s; });
  ASSERT_FALSE(shown()) << "the window came back by itself";
  user.Do("mousemove 1270 790");

  // Brought back as a user does from the task bar (again, as a user would, when a busy manager
  // let the first go by), it plays on.
  ASSERT_TRUE(qvl::testing::WaitForRepeating([&] { user.Do("windowactivate " + main); }, shown))
      << "the window did not come back; shown: " << [&] {
           std::string list;
           for (const auto& [id, title] : user.Windows(started.pid)) list += " " + id + " (" + title + ")";
           return list + "; " + user.Run("getwindowname " + main) + ", state " + user.Run("getwindowgeometry " + main);
         }();
  const RefTime restored = qvl::testing::SteadyNow();
  ASSERT_TRUE(WaitFor([&] { return beepsAfter(restored) >= 2; })) << "the sound does not play again";
  // Judged from the first beep after the return: a window mapped in the middle of a flash shows
  // its rest, which the watch sees begin then, whenever its beep was.
  const RefTime judged = [&] {
    const auto all = heard.Onsets();
    return *std::find_if(all.begin(), all.end(), [&](RefTime b) { return b >= restored; });
  }();

  // The stretch begins after the resume, and the watch runs till the player has played what the
  // node sent up to 6 s after it.
  const auto sentBy = [&](std::chrono::milliseconds paced) -> std::optional<RefTime> {
    const std::size_t bytes = channel.burstBytes + static_cast<std::size_t>(paced.count()) * channel.bytesPerSecond / 1000;
    for (const auto& [count, when] : node.Sent(kChannelId))
      if (count >= bytes) return qvl::testing::SteadyTime(when);
    return std::nullopt;
  };
  ASSERT_FALSE(sentBy(stretch.at)) << "the slow stretch began before the window was back";
  std::optional<RefTime> sentEnd;
  ASSERT_TRUE(WaitFor([&] { return (sentEnd = sentBy(stretch.at + stretch.Covers() + 6s)).has_value(); },
                      stretch.at + stretch.length + qvl::testing::kWaitDeadline))
      << "the node did not send the stretch: " << node.StreamRequests(kChannelId) << " requests, "
      << (node.Sent(kChannelId).empty() ? 0 : node.Sent(kChannelId).back().first) << " bytes sent of "
      << channel.stream.size();
  const RefTime to = *sentEnd;
  ASSERT_TRUE(WaitFor([&] { return heard.HeardUpTo() > to + Units(3s); })) << "the sink's monitor stands";
  EXPECT_EQ(heard.Overflows(), 0u);

  // Every flash seen surely (not after a wait of the watch itself, on a loaded machine) has its
  // beep beside it.
  const auto pairs = qvl::testing::LipSyncPairs::Match(watch.Flashes(), heard.Onsets(), judged, to);
  const auto flashes = static_cast<int>(pairs.offsets.size()) + pairs.unpaired;
  std::string apart, all;
  for (double offset : pairs.offsets) {
    all += " " + std::to_string(static_cast<int>(offset));
    if (std::abs(offset) > kTogetherMs) apart += " " + std::to_string(static_cast<int>(offset)) + " ms";
  }
  SCOPED_TRACE("picture - sound, ms:" + all);
  // From the resume through the stretch and 6 s past it: most of its seconds were seen.
  const auto seconds = static_cast<int>((to - judged) / qvl::media::kUnitsPerSecond);
  EXPECT_GE(flashes, seconds / 2) << seconds << " s watched";
  EXPECT_EQ(pairs.unpaired, 0) << "flashes with no beep within half a second, of " << flashes;
  EXPECT_EQ(apart, "") << "flashes this far from their beep (picture - sound), of " << flashes;
  EXPECT_GE(beepsAfter(judged) - beepsAfter(to + Units(1s)), flashes);
}

}  // namespace live_pause_program_test
