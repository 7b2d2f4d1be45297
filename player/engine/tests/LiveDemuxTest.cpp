#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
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
  std::uint32_t compositionMs = 0;  // video: shown this long after its decoding time
};

// The fixture's header and codec headers at 0 (of the sound alone: a radio channel), then the
// listed tags with small bodies.
std::vector<std::uint8_t> LiveBytes(const std::vector<T>& tags, bool video = true) {
  const auto file = qvl::testing::ReadFileBytes(qvl::testing::MakeFlv({.seconds = 1, .video = video}));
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
    if (t.kind != 'a') {
      body[2] = static_cast<std::uint8_t>(t.compositionMs >> 16);
      body[3] = static_cast<std::uint8_t>(t.compositionMs >> 8);
      body[4] = static_cast<std::uint8_t>(t.compositionMs);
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

// A broadcaster's stream as an encoder with B-frames lays it out: pictures every 33 ms in their
// decoding order (a keyframe, then P B B, the P shown 100 ms after it is decoded, each B 33 ms),
// the sound every 23 ms beside them, each tag where its decoding time puts it.
std::vector<T> WithBFrames(std::uint32_t from, std::uint32_t to) {
  std::vector<T> tags;
  for (std::uint32_t i = 0; from + i * 100 / 3 <= to; ++i) {
    const std::uint32_t dts = from + i * 100 / 3;
    const std::uint32_t step = i % 3;
    tags.push_back({i == 0 ? 'k' : 'v', dts, i == 0 ? 0u : step == 1 ? 100u : 0u});
  }
  for (std::uint32_t ms = from; ms <= to; ms += 23) tags.push_back({'a', ms});
  std::stable_sort(tags.begin(), tags.end(), [](const T& a, const T& b) { return a.ms < b.ms; });
  return tags;
}

// A live stream a relay passes on as its broadcaster's clock (the tick each timestamp comes at)
// says: in pieces, 100 ms beyond the tag being timed and always the tag after it, or all of it
// there from the start. Each tag is timed on that clock once the packets before it have reached
// the sinks; while the splitter waits as it times the stream, the clock runs on, and the relay
// passes on what it has by then.
std::shared_ptr<qvl::testing::HeldSource> Relay(SplitterRig& rig, const std::vector<std::uint8_t>& bytes,
                                                std::function<std::uint32_t(std::uint32_t)> clock, bool inPieces) {
  // Where each media tag ends in the stream, with its timestamp.
  auto ends = std::make_shared<std::vector<std::pair<std::uint32_t, std::size_t>>>();
  for (const auto& tag : qvl::testing::ParseFlvTags(bytes))
    if (tag.timestamp != 0) ends->emplace_back(tag.timestamp, tag.offset + 11 + tag.data.size() + 4);
  auto through = [ends](auto arrived) {
    std::size_t upTo = ends->front().second;
    for (const auto& [ms, end] : *ends)
      if (arrived(ms)) upTo = std::max(upTo, end);
    return upTo;
  };
  auto source = inPieces ? std::make_shared<qvl::testing::HeldSource>(bytes, through([](std::uint32_t ms) { return ms <= 20100; }), 0)
                         : std::make_shared<qvl::testing::HeldSource>(bytes, qvl::testing::HeldSource::Form::Live);
  auto timing = std::make_shared<std::atomic<bool>>(false);
  rig.PaceTags(
      [&rig, source, through, clock, inPieces, timing](std::uint32_t ms) {
        if (inPieces) source->Arrive(through([&](std::uint32_t at) { return at <= ms + 40 || clock(at) <= clock(ms) + 100; }));
        *timing = true;
        return std::max(clock(ms), rig.tick.load());
      },
      20000);
  rig.splitter->setPollWait([&rig, source, through, clock, inPieces, timing] {
    if (!*timing || !rig.audio || rig.audio->State() != FilterState::Running) return;
    ++rig.tick;
    if (inPieces) source->Arrive(through([&](std::uint32_t at) { return clock(at) <= rig.tick + 100; }));
  });
  return source;
}

// The sound's own line, tag by tag: where each packet plays against its tag time (ms).
std::vector<std::pair<std::int64_t, std::int64_t>> SoundLine(const std::vector<T>& tags, const std::vector<Delivered>& audio) {
  std::vector<std::pair<std::int64_t, std::int64_t>> line;
  std::size_t a = 0;
  for (const auto& tag : tags) {
    if (tag.kind != 'a' || a >= audio.size()) continue;
    line.emplace_back(tag.ms, audio[a++].start / 10000 - tag.ms);
  }
  return line;
}

// Each move of that line (ms).
std::vector<std::int64_t> Moves(const std::vector<std::pair<std::int64_t, std::int64_t>>& line) {
  std::vector<std::int64_t> moves;
  for (std::size_t i = 1; i < line.size(); ++i)
    if (line[i].second != line[i - 1].second) moves.push_back(line[i].second - line[i - 1].second);
  return moves;
}

// How late the data was at each dry buffer, as logged (ms).
std::vector<std::int64_t> DryBuffers(const std::vector<std::wstring>& texts) {
  std::vector<std::int64_t> late;
  const std::wstring dry = L"バッファ不足 (Buffer:";
  for (const auto& text : texts)
    if (text.rfind(dry, 0) == 0) late.push_back(-std::wcstoll(text.c_str() + dry.size(), nullptr, 10));
  return late;
}

// A broadcaster late in bursts: now and then its stream is held back, and stays that late. Each
// time the buffer runs dry the time line moves on, the sound from where what was handed on of it
// ends, and every picture of that instant and after with it, also those handed on before (their
// decoding order put them ahead of the sound): picture and sound of each instant are presented
// together. The stream stands until a cushion past the tag it ran dry at has come, as a player
// that waits for its cache: a second's worth for a source that fell behind (each hold here is
// waited out, and the stream played a few seconds between them); what has come already counts
// towards it (all of the stream, or the 100 ms a relay has passed on).
TEST(LiveDemux, ALateSourceMovesTheSoundAndThePictureOnTogether) {
  // Held back 400 ms at 21 s, 2300 ms at 23 s, 2400 ms at 26 s: each time later than the
  // cushion the time line holds.
  auto clock = [](std::uint32_t ms) {
    std::uint32_t held = 0;
    for (const auto& [at, length] : {std::pair{21000u, 400u}, {23000u, 2300u}, {26000u, 2400u}})
      if (ms >= at) held += length;
    return 1000 + (ms - std::min(ms, 20000u)) + held;
  };
  const struct {
    const char* name;
    bool inPieces;                   // else everything is there from the start
    bool soundOnly;                  // a radio channel
    int limit;                       // the delay correction's limit, ms (checked every second)
    std::pair<std::int64_t, std::int64_t> beyond[3];  // each move beyond how late the data was, ms
  } cases[] = {{"all of the stream there", false, false, 10000, {{40, 40}, {40, 40}, {40, 40}}},
               {"passed on in 100 ms pieces", true, false, 10000, {{850, 1000}, {850, 1000}, {850, 1000}}},
               {"sound only, in pieces", true, true, 10000, {{850, 1000}, {850, 1000}, {850, 1000}}},
               // The cushion stays under the limit, or the correction would throw it away.
               {"in pieces, the delay corrected past 2 s", true, false, 2000, {{850, 1000}, {850, 1000}, {850, 1000}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tags = WithBFrames(20000, 29000);
    if (c.soundOnly) std::erase_if(tags, [](const T& t) { return t.kind != 'a'; });
    const auto bytes = LiveBytes(tags, !c.soundOnly);
    SplitterRig rig;
    rig.splitter->setSettings(With([&](auto& s) {
      s.keyframe = false;
      s.limit = c.limit;
      s.interval = 1000;
    }));
    auto source = Relay(rig, bytes, clock, c.inPieces);
    ASSERT_TRUE(rig.Build(source, source->Output()));
    ASSERT_TRUE(Succeeded(rig.graph.Run()));
    ASSERT_TRUE(rig.WaitForEnd(30s));
    const auto texts = LogTexts(rig.log);
    const auto timeLine = rig.graph.TimeLine();
    const auto audio = rig.Audio();
    const auto video = rig.Video();
    ASSERT_GT(audio.size(), 200u) << Joined(texts);
    if (!c.soundOnly) {
      ASSERT_GT(video.size(), 150u) << Joined(texts);
    }
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const std::wstring& t) { return t.rfind(L"遅延補正", 0) == 0; }))
        << Joined(texts);
    ASSERT_EQ(SoundLine(tags, audio).size(), audio.size());
    const auto soundLine = SoundLine(tags, audio);
    const auto late = DryBuffers(texts);
    const auto moves = Moves(soundLine);
    ASSERT_EQ(moves.size(), 3u) << Joined(texts);
    ASSERT_EQ(late.size(), moves.size()) << Joined(texts);
    for (std::size_t i = 0; i < moves.size(); ++i) {
      EXPECT_GE(moves[i] - late[i], c.beyond[i].first) << "move " << i << " by " << moves[i] << " ms, " << late[i] << " ms late";
      EXPECT_LE(moves[i] - late[i], c.beyond[i].second) << "move " << i << " by " << moves[i] << " ms, " << late[i] << " ms late";
    }
    // Every picture is presented on the line of the sound of its instant.
    std::size_t v = 0, apart = 0;
    for (const auto& tag : tags) {
      if (tag.kind == 'a') continue;
      ASSERT_LT(v, video.size());
      const std::int64_t shown = tag.ms + tag.compositionMs;
      const std::int64_t presented = timeLine->Presented(video[v++].start) / 10000;
      auto sound = std::upper_bound(soundLine.begin(), soundLine.end(), shown,
                                    [](std::int64_t t, const auto& entry) { return t < entry.first; });
      if (sound == soundLine.begin()) continue;
      --sound;
      if (presented - shown != sound->second) {
        ++apart;
        ADD_FAILURE() << "picture of " << shown << " ms on " << presented - shown << ", its sound (" << sound->first
                      << " ms) on " << sound->second;
      }
    }
    EXPECT_EQ(apart, 0u);
  }
}

// After the buffer runs dry the stream stands until a cushion has come: a short one when the
// source kept time till then, so that a short shortage costs a short stop; a larger one each time
// it runs dry again soon after, so that a source slow for a while costs a few stops, not one a
// second; and a short one again once the source has kept time for a while.
TEST(LiveDemux, TheCushionAfterADryBufferGrowsWhileTheSourceRunsDryAndShrinksBack) {
  struct Slow {
    std::uint32_t from, to;  // ms of the stream
    int percent;             // of its pace
  };
  const struct {
    const char* name;
    std::vector<Slow> slow;  // a hold: {at, at, -length}
    std::uint32_t end;
    std::function<void(const std::vector<std::int64_t>& moves, const std::vector<std::int64_t>& late)> check;
    bool pictures = false;  // with pictures as an encoder with B-frames lays them out, else sound alone
    bool inPieces = true;   // passed on in 100 ms pieces, else all of it there (a piece of a second or more)
  } cases[] = {
      {"held back 150 ms once: a short stop", {{21000, 21000, -150}}, 26000,
       [](auto& moves, auto& late) {
         ASSERT_EQ(moves.size(), 1u);
         // The shortage, the rest of a quarter of a second past what had come, and the margin.
         EXPECT_GE(moves[0], late[0] + 250 - 100 + 40 - 10);
         EXPECT_LE(moves[0], late[0] + 250 - 100 + 40 + 10);
       }},
      {"at half its pace for 6 s: each dry soon after the last waits for more", {{21000, 27000, 50}}, 30000,
       [](auto& moves, auto&) {
         // One a second would be some six stops of a second each.
         ASSERT_GE(moves.size(), 3u);
         EXPECT_LE(moves.size(), 4u);
         // The last may end as the source comes on time again.
         for (std::size_t i = 1; i < 3; ++i) EXPECT_GT(moves[i], moves[i - 1]) << "stop " << i;
       }},
      {"at half its pace for 2 s, on time for 12 s, then at half its pace again: waits as at the first",
       {{21000, 23000, 50}, {35000, 37000, 50}}, 39000,
       [](auto& moves, auto&) {
         // A short stop and one for a second's cushion each time; not more once it kept time.
         ASSERT_EQ(moves.size(), 3u);
         EXPECT_LT(moves[0], moves[1]);
         EXPECT_NEAR(moves[2], moves[1], 100);
       }},
      // A picture is shown after it is decoded, ahead of the sound beside it: the stream runs dry
      // as its sound does, once a stop, and the stops grow as they do without pictures.
      // Held back at a P picture shown 100 ms after it: the sound beside it comes 150 ms late.
      {"with pictures all there, held back 150 ms once: one stop for the sound's shortage", {{21033, 21033, -150}}, 26000,
       [](auto& moves, auto& late) {
         ASSERT_EQ(moves.size(), 1u);
         EXPECT_NEAR(late[0], 150, 10);
         EXPECT_GE(moves[0], late[0] + 40 - 10);
         EXPECT_LE(moves[0], late[0] + 40 + 10);
       },
       true, false},
      {"with pictures, held back 150 ms once: a short stop", {{21000, 21000, -150}}, 26000,
       [](auto& moves, auto& late) {
         ASSERT_EQ(moves.size(), 1u);
         EXPECT_GE(moves[0], late[0] + 250 - 100 + 40 - 10);
         EXPECT_LE(moves[0], late[0] + 250 - 100 + 40 + 10);
       },
       true},
      {"with pictures, at half its pace for 6 s", {{21000, 27000, 50}}, 30000,
       [](auto& moves, auto&) {
         ASSERT_GE(moves.size(), 3u);
         EXPECT_LE(moves.size(), 4u);
         for (std::size_t i = 1; i < 3; ++i) EXPECT_GT(moves[i], moves[i - 1]) << "stop " << i;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clock = [&c](std::uint32_t ms) {
      std::uint32_t extra = 0;
      for (const auto& slow : c.slow) {
        if (slow.percent < 0) {
          if (ms >= slow.from) extra += static_cast<std::uint32_t>(-slow.percent);
        } else if (ms > slow.from) {
          extra += (std::min(ms, slow.to) - slow.from) * (100 - slow.percent) / slow.percent;
        }
      }
      return 1000 + (ms - std::min(ms, 20000u)) + extra;
    };
    const auto tags = c.pictures ? WithBFrames(20000, c.end) : Steady('a', 20000, c.end, 23);
    const auto bytes = LiveBytes(tags, c.pictures);
    SplitterRig rig;
    rig.splitter->setSettings(With([](auto& s) { s.keyframe = false; }));
    auto source = Relay(rig, bytes, clock, c.inPieces);
    ASSERT_TRUE(rig.Build(source, source->Output()));
    ASSERT_TRUE(Succeeded(rig.graph.Run()));
    ASSERT_TRUE(rig.WaitForEnd(30s));
    const auto texts = LogTexts(rig.log);
    const auto audio = rig.Audio();
    ASSERT_EQ(audio.size(), static_cast<std::size_t>(std::count_if(tags.begin(), tags.end(), [](const T& t) { return t.kind == 'a'; })))
        << Joined(texts);
    const auto moves = Moves(SoundLine(tags, audio));
    const auto late = DryBuffers(texts);
    ASSERT_EQ(late.size(), moves.size()) << Joined(texts);
    std::string list;
    for (std::size_t i = 0; i < moves.size(); ++i) list += " " + std::to_string(moves[i]) + " (" + std::to_string(late[i]) + " late)";
    SCOPED_TRACE("moves:" + list);
    c.check(moves, late);
  }
}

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

namespace dsp::test {
namespace {

// The live time line is the one the renderers present by: it runs from when the graph plays
// stream time 0, and a packet is late once it comes later than the time they asked for before
// it (the graph's start delay; a sound output's latency). So a packet the splitter gets to only
// a while after the start (its thread held handing on what filled the queues before it) is
// found as late as the renderers find it, not on time from then on.
TEST(LiveDemux, ADryBufferIsFoundAsTheRenderersFindIt) {
  const struct {
    const char* name;
    RefTime latency;       // the renderers' start latency
    std::int32_t after;    // each tag comes this long after its time from the run on, ms
    std::optional<std::int64_t> deficit;  // the one dry buffer's, ms
    bool picturesHeld = false;  // pictures every 40 ms, and their sink takes none until the end
    std::uint32_t lateFrom = 20000;  // the tags before it come on time
    bool optimise = false;           // the buffer optimised at the start
    std::int64_t firstStart = 0;     // where the first sound plays without a dry buffer, ms
    std::int32_t before = 0;         // each tag before lateFrom comes this long after its time, ms
    std::uint32_t pauseAt = 0;       // the graph is paused and run again as this tag comes
  } cases[] = {
      {"the splitter gets to its packets as the graph plays", 0, 0, std::nullopt},
      {"the splitter gets to its packets 600 ms after the graph plays", 0, 600, -600},
      {"a renderer that needs 200 ms gets its packets 100 ms before their time", 200 * kUnitsPerMs, -100, -100},
      {"a renderer that needs 200 ms gets its packets 300 ms before their time", 200 * kUnitsPerMs, -300, std::nullopt},
      // Pictures queued run ahead of the sound: they do not keep it from running dry.
      {"pictures wait in their queue, the sound comes 600 ms late", 0, 600, -600, true, 20500},
      // The optimisation starts the line again where the graph's stands: nothing is late.
      {"the buffer optimised, the splitter gets to its packets 600 ms after the graph plays", 0, 600, std::nullopt, false,
       20000, true, 600},
      // A resume starts where the pause left the line: the renderers still need their lead.
      {"a renderer that needs 200 ms, the graph paused and run again, gets its packets 100 ms before their time",
       200 * kUnitsPerMs, -100, -100, false, 20500, false, 0, -300, 20200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplitterRig rig;
    auto tags = Join({{{'k', 20000}}, Steady('a', 20000, 21000, 20), c.picturesHeld ? Steady('v', 20040, 21000, 40) : std::vector<T>{}});
    std::stable_sort(tags.begin(), tags.end(), [](const T& a, const T& b) { return a.ms < b.ms; });
    auto source = std::make_shared<qvl::testing::HeldSource>(LiveBytes(tags), qvl::testing::HeldSource::Form::Live);
    rig.splitter->setSettings(With([&](auto& s) {
      s.keyframe = false;
      s.optimize = c.optimise;
    }));
    std::atomic<std::uint32_t> tick{1000};
    rig.splitter->setTickSource([&] { return tick.load(); });
    rig.splitter->setPollWait([] {});
    ASSERT_TRUE(rig.Build(source, source->Output()));
    rig.audio->SetStartLatency(c.latency);
    rig.video->SetStartLatency(c.latency);
    rig.video->SetHold(c.picturesHeld);
    // Each tag once the graph plays and what came before it has reached the sinks (the sound's
    // sink, when the pictures are held).
    auto* soundQueue = &rig.splitter->GetOutputPin(8)->Queue();
    rig.splitter->setTagObserver([&](std::uint32_t stamp, std::uint8_t) {
      const auto handedOn = [&] { return c.picturesHeld ? soundQueue->Count() == 0 : rig.splitter->QueuedPackets() == 0; };
      if (!qvl::testing::WaitFor([&] { return rig.audio->State() == FilterState::Running && handedOn(); }))
        ADD_FAILURE() << "the graph did not play, or its queues did not empty, before tag " << stamp;
      if (c.pauseAt != 0 && stamp == c.pauseAt) {
        // Paused once the graph has played longer than its start's delay (its resume then starts
        // in the past), from a thread of its own as a window does it.
        std::thread([&] {
          std::this_thread::sleep_for(2 * c.latency / kUnitsPerMs * 1ms);
          EXPECT_TRUE(Succeeded(rig.graph.Pause()));
          EXPECT_TRUE(Succeeded(rig.graph.Run()));
        }).join();
      }
      if (stamp != 0)
        tick = static_cast<std::uint32_t>(1000 + c.latency / kUnitsPerMs + (stamp >= c.lateFrom ? c.after : c.before) +
                                          (stamp - 20000));
    });
    ASSERT_TRUE(Succeeded(rig.graph.Run()));
    // The stream's end waits for every queue to be handed on.
    ASSERT_TRUE(rig.audio->WaitFor(51, qvl::testing::kWaitDeadline));
    rig.video->SetHold(false);
    ASSERT_TRUE(rig.WaitForEnd());
    const auto texts = LogTexts(rig.log);
    std::vector<std::int64_t> dry;
    const std::wstring logged = L"バッファ不足 (Buffer:";
    for (const auto& text : texts)
      if (text.rfind(logged, 0) == 0) dry.push_back(std::wcstoll(text.c_str() + logged.size(), nullptr, 10));
    const auto audio = rig.Audio();
    ASSERT_EQ(audio.size(), 51u) << Joined(texts);
    if (!c.deficit) {
      EXPECT_TRUE(dry.empty()) << Joined(texts);
      EXPECT_EQ(audio.front().start, c.firstStart * kUnitsPerMs);
      continue;
    }
    ASSERT_EQ(dry.size(), 1u) << Joined(texts);
    // The graph's start delay (a few ms past the run) is within the figure.
    EXPECT_NEAR(dry[0], *c.deficit, 12) << Joined(texts);
    // The sound moved on by the deficit and the margin it plays on with (the rest of the stream
    // is there already), from the first late packet on.
    const std::size_t late = (c.lateFrom - 20000) / 20;
    if (late > 0) {
      EXPECT_EQ(audio[late - 1].start, (c.lateFrom - 20020) * kUnitsPerMs);
    }
    EXPECT_GE(audio[late].start, (c.lateFrom - 20000 - *c.deficit + 40) * kUnitsPerMs);
  }
}

}  // namespace
}  // namespace dsp::test
