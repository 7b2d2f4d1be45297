#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/media/EventCodes.h"
#include "player/engine/tests/FlvProbe.h"
#include "testing/media/FlvFixture.h"
#include "testing/media/HeldSource.h"

namespace dsp::test {
namespace {

using namespace std::chrono_literals;
using namespace qvl::media;

struct T {
  char kind;  // 'a' audio, 'v' video, 'k' video keyframe, 'x' seven bytes of garbage
  std::uint32_t ms;
};

// The fixture's header and codec headers at 0, then the listed tags with small bodies.
std::vector<std::uint8_t> LiveBytes(const std::vector<T>& tags) {
  const auto file = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv({.seconds = 1}));
  std::vector<std::uint8_t> out(file.begin(), file.begin() + 13);
  for (const auto& tag : qvl::testing::ParseFlvTags(file)) {
    const bool head = tag.type == 18 || (tag.data.size() > 1 && (tag.type == 8 || tag.type == 9) && tag.data[1] == 0);
    if (head) qvl::testing::AppendFlvTag(out, tag.type, 0, tag.data);
  }
  for (const auto& t : tags) {
    std::vector<std::uint8_t> body;
    switch (t.kind) {
      case 'a': body = {0xAF, 0x01, 1, 2, 3, 4, 5, 6, 7, 8}; break;
      case 'v': body = {0x27, 0x01, 0, 0, 0, 9, 9, 9, 9, 9, 9}; break;
      case 'k': body = {0x17, 0x01, 0, 0, 0, 7, 7, 7, 7, 7, 7, 7}; break;
      default: out.insert(out.end(), {1, 2, 3, 4, 5, 6, 7}); continue;
    }
    qvl::testing::AppendFlvTag(out, t.kind == 'a' ? 8 : 9, t.ms, body);
  }
  return out;
}

// Media tags every step ms from..to, a keyframe first.
std::vector<T> Steady(char kind, std::uint32_t from, std::uint32_t to, std::uint32_t step) {
  std::vector<T> tags;
  for (std::uint32_t ms = from; ms <= to; ms += step) tags.push_back({kind, ms});
  return tags;
}

struct Case {
  const char* name;
  FLVSplitterSettings settings;
  std::vector<T> tags;
  // The wall clock when a tag with this timestamp is timed (ms tick).
  std::function<std::uint32_t(std::uint32_t stamp)> clock;
  std::vector<long> reasons;
  std::vector<std::wstring> logged;
  std::function<void(const std::vector<Delivered>& audio, const std::vector<Delivered>& video)> check;
};

FLVSplitterSettings With(std::function<void(FLVSplitterSettings&)> change) {
  FLVSplitterSettings s;
  change(s);
  return s;
}

std::uint32_t Frozen(std::uint32_t) { return 1000; }

std::vector<T> Join(std::initializer_list<std::vector<T>> parts) {
  std::vector<T> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(LiveDemux, TimingTable) {
  const FLVSplitterSettings defaults;
  const std::vector<Case> cases = {
      {"video loop back beyond 10 s ends with 8", defaults,
       {{'k', 20000}, {'a', 20000}, {'v', 20040}, {'v', 10039}, {'v', 10079}}, Frozen, {8},
       {L"ループ (Video:-10001ms)"},
       [](auto&, auto& video) { EXPECT_EQ(video.size(), 2u); }},
      {"audio loop back ends with 7", defaults,
       {{'k', 20000}, {'a', 20000}, {'a', 20020}, {'a', 10019}}, Frozen, {7}, {L"ループ (Audio:-10001ms)"}, nullptr},
      {"loop check off goes on", With([](auto& s) { s.loop = false; }),
       {{'k', 20000}, {'v', 20040}, {'v', 10039}, {'v', 10079}}, Frozen, {0}, {L"DemuxLoop (Data)"},
       [](auto&, auto& video) { EXPECT_EQ(video.size(), 4u); }},
      {"back by exactly 10 s goes on", defaults, {{'k', 20000}, {'v', 20040}, {'v', 10040}}, Frozen, {0}, {}, nullptr},
      {"after a resynchronisation a loop goes on", defaults,
       {{'k', 20000}, {'v', 20040}, {'x', 0}, {'v', 20080}, {'v', 20120}, {'v', 10000}, {'v', 10040}}, Frozen, {0},
       {L"再同期 (Sync)"}, nullptr},
      {"forward by 10 s ends with 6", defaults, {{'k', 20000}, {'v', 20040}, {'v', 30040}}, Frozen, {6},
       {L"スキップ (Video:10000ms)"}, [](auto&, auto& video) { EXPECT_EQ(video.size(), 2u); }},
      {"forward by 9999 ms goes on", defaults, {{'k', 20000}, {'v', 20040}, {'v', 30039}}, Frozen, {0}, {}, nullptr},
      {"a zero timestamp is not a loop", defaults, {{'k', 20000}, {'a', 20000}, {'a', 0}, {'a', 20040}}, Frozen, {0},
       {}, [](auto& audio, auto&) { EXPECT_EQ(audio.size(), 3u); }},
      {"keyframe wait drops what comes before the keyframe", defaults,
       {{'a', 20000}, {'a', 20020}, {'v', 20040}, {'k', 20080}, {'a', 20100}, {'v', 20120}}, Frozen, {0},
       {L"キーフレーム (Count:2)"},
       [](auto& audio, auto& video) {
         ASSERT_EQ(audio.size(), 1u);
         ASSERT_EQ(video.size(), 2u);
         EXPECT_TRUE(video[0].sync);
         // The keyframe is the base of the time line: it plays at the initial buffer (0).
         EXPECT_EQ(video[0].start, 0);
         EXPECT_EQ(audio[0].start, 20 * 10000);
       }},
      {"keyframe wait gives up after 10 s", defaults, Steady('v', 20000, 32000, 40),
       [](std::uint32_t ms) { return ms - 10000; }, {0}, {L"キーフレーム (Timeout)"},
       [](auto&, auto& video) {
         ASSERT_FALSE(video.empty());
         // The first tag more than 10 s after the first waiting one starts playback.
         EXPECT_EQ(video.size(), static_cast<std::size_t>((32000 - 30040) / 40 + 1));
       }},
      {"initial buffer delays the time line", With([](auto& s) { s.buffer = 3000; }),
       {{'k', 20000}, {'a', 20000}, {'a', 20500}}, Frozen, {0}, {},
       [](auto& audio, auto& video) {
         EXPECT_EQ(video.front().start, 3000 * 10000);
         EXPECT_EQ(audio.back().start, 3500 * 10000);
       }},
      {"delay correction moves the time line once the limit is passed",
       With([](auto& s) {
         s.keyframe = false;
         s.limit = 1000;
         s.interval = 2000;
       }),
       Join({{{'k', 20000}}, Steady('a', 20000, 30000, 20)}), [](std::uint32_t ms) { return 1000 + (ms - 20000) / 2; },
       {0}, {L"遅延補正 ("},
       [](auto& audio, auto&) {
         // No correction within the interval; afterwards the time line jumps back once.
         int drops = 0;
         for (std::size_t i = 1; i < audio.size(); ++i) {
           if (audio[i].start < audio[i - 1].start) {
             ++drops;
             EXPECT_GE(audio[i - 1].start, 4000 * 10000);
           }
         }
         EXPECT_GE(drops, 1);
       }},
      {"a dry buffer stretches the time line", With([](auto& s) { s.keyframe = false; }),
       Join({{{'k', 20000}}, Steady('a', 20000, 22000, 20)}), [](std::uint32_t ms) { return 1000 + (ms - 20000) * 2; },
       {0}, {L"バッファ不足 ("},
       [](auto& audio, auto&) {
         // Never behind the wall clock: each start keeps up with twice the tag time.
         ASSERT_GT(audio.size(), 50u);
         for (std::size_t i = 1; i < audio.size(); ++i) EXPECT_GE(audio[i].start, audio[i - 1].start);
         EXPECT_GE(audio.back().start, (2000 * 2 - 40) * 10000);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplitterRig rig;
    auto source = std::make_shared<qvl::testing::HeldSource>(LiveBytes(c.tags), qvl::testing::HeldSource::Form::Live);
    rig.splitter->setSettings(c.settings);
    // Each tag meets empty queues: the sinks take everything at once.
    rig.PaceTags(c.clock, 20000);
    ASSERT_TRUE(rig.Build(source, source->Output()));
    ASSERT_TRUE(Succeeded(rig.graph.Run()));
    ASSERT_TRUE(rig.WaitForEnd());
    std::vector<long> reasons;
    GraphEvent event;
    while (rig.graph.Events().GetEvent(event, 0ms) == kOk) {
      if (event.code == event::kUserAbort) reasons.push_back(static_cast<long>(event.param2));
    }
    EXPECT_EQ(reasons, c.reasons);
    std::vector<utl::Log> entries;
    rig.log.TakeMatching(entries, [](const utl::Log&) { return true; });
    for (const auto& want : c.logged) {
      EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const utl::Log& e) { return e.text.rfind(want, 0) == 0; }))
          << std::string(want.begin(), want.end()).size();
    }
    utl::BufferStatus status;
    rig.log.GetBufferStatus(status);
    EXPECT_FALSE(status.valid);
    if (c.check) c.check(rig.Audio(), rig.Video());
  }
}

}  // namespace
}  // namespace dsp::test

namespace dsp::test {
namespace {

std::vector<std::uint8_t> HeadOnly() { return LiveBytes({}); }

TEST(LiveDemux, MalformedStreamsEndWithAReasonNeverACrash) {
  std::vector<std::pair<const char*, std::vector<std::uint8_t>>> streams;
  {
    auto s = HeadOnly();
    std::uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
      seed = seed * 1103515245u + 12345u;
      s.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
    streams.emplace_back("random bytes", s);
  }
  {
    auto s = HeadOnly();
    // A tag that claims 16 MB and brings 100 bytes.
    const std::uint8_t tag[] = {9, 0xFF, 0xFF, 0xFF, 0, 0, 1, 0, 0, 0, 0, 0x17, 1, 0, 0, 0};
    s.insert(s.end(), tag, tag + sizeof tag);
    s.insert(s.end(), 100, 0x55);
    streams.emplace_back("claimed size beyond the data", s);
  }
  {
    auto s = HeadOnly();
    s.insert(s.end(), 5000, 0);
    streams.emplace_back("zeros", s);
  }
  {
    auto s = LiveBytes(Steady('a', 20000, 21000, 20));
    s.resize(s.size() - 7);
    streams.emplace_back("cut in the last body", s);
  }
  for (const auto& [name, bytes] : streams) {
    SCOPED_TRACE(name);
    SplitterRig rig;
    auto source = std::make_shared<qvl::testing::HeldSource>(bytes, qvl::testing::HeldSource::Form::Live);
    rig.splitter->setTickSource([] { return 1000u; });
    rig.splitter->setPollWait([] {});
    ASSERT_TRUE(rig.Build(source, source->Output()));
    ASSERT_TRUE(Succeeded(rig.graph.Run()));
    ASSERT_TRUE(rig.WaitForEnd(60s));
    std::vector<long> reasons;
    GraphEvent event;
    while (rig.graph.Events().GetEvent(event, 0ms) == kOk) {
      if (event.code == event::kUserAbort) reasons.push_back(static_cast<long>(event.param2));
    }
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_TRUE(reasons[0] == 0 || reasons[0] == 1 || reasons[0] == 2 || reasons[0] == 4 || reasons[0] == 5 ||
                reasons[0] == 6 || reasons[0] == 7 || reasons[0] == 8)
        << reasons[0];
  }
}

}  // namespace
}  // namespace dsp::test
