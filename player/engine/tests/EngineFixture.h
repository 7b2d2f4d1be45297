#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/AudioRenderer.h"
#include "platform/media/VideoSink.h"
#include "player/engine/BuilderParts.h"
#include "player/engine/DSPlayer.h"
#include "player/engine/DSR.h"
#include "player/engine/NullVideoRenderer.h"
#include "player/engine/PlayerWindow.h"
#include "utl/SyncLog.h"
#include "platform/text/Utf8.h"
#include "testing/main/WaitFor.h"
#include <iostream>

namespace dsp::test {

using qvl::testing::WaitFor;

// A millisecond tick (for BuilderParts::tick) that stands still until a condition first holds,
// then runs with the wall clock from where it stood: what the engine times by it (the stall
// watch, the live demux loop) begins when the test's condition is met, however long the machine
// took to get there.
inline std::function<std::uint32_t()> TickFrom(std::function<bool()> condition) {
  struct State {
    std::mutex lock;
    std::optional<std::chrono::steady_clock::time_point> begun;
  };
  auto state = std::make_shared<State>();
  return [state, condition = std::move(condition)]() -> std::uint32_t {
    std::lock_guard guard(state->lock);
    if (!state->begun) {
      if (!condition()) return 1;
      state->begun = std::chrono::steady_clock::now();
    }
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *state->begun);
    return 1 + static_cast<std::uint32_t>(ran.count());
  };
}

// The diagnostic log, for a failing test's output.
inline std::string DumpLog(utl::SyncLog& log) {
  std::vector<utl::Log> entries;
  log.TakeMatching(entries, [](const utl::Log&) { return true; });
  std::string text;
  for (const auto& e : entries) text += qvl::text::ToUtf8(e.text) + (e.detail.empty() ? "" : " | " + qvl::text::ToUtf8(e.detail)) + "\n";
  return text;
}

// Every status text the player shows, in order.
class StatusTrail {
 public:
  explicit StatusTrail(DSPlayer& player) : player_(player) {
    player_.status.SetObserver([this](const std::optional<std::wstring>& text) {
      std::lock_guard guard(lock_);
      seen_.push_back(text.value_or(L""));
    });
  }
  ~StatusTrail() { player_.status.SetObserver(nullptr); }
  std::vector<std::wstring> Seen() const {
    std::lock_guard guard(lock_);
    return seen_;
  }
  bool Saw(const std::wstring& text) const {
    auto all = Seen();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // Whether the texts came in this order (others may come between them).
  bool SawInOrder(const std::vector<std::wstring>& texts) const {
    const auto all = Seen();
    auto at = all.begin();
    for (const auto& text : texts) {
      at = std::find(at, all.end(), text);
      if (at == all.end()) return false;
      ++at;
    }
    return true;
  }

 private:
  DSPlayer& player_;
  mutable std::mutex lock_;
  std::vector<std::wstring> seen_;
};

// What the engine posted to the window, and the times the renderers saw.
class Recorder {
 public:
  PlayerWindow Window() {
    PlayerWindow window;
    window.post = [this](unsigned message, std::uintptr_t code, std::intptr_t) {
      std::lock_guard guard(lock_);
      if (message == kPlayerEventMessage) events_.push_back(static_cast<int>(code));
    };
    return window;
  }
  std::vector<int> Events() const {
    std::lock_guard guard(lock_);
    return events_;
  }
  int Count(int code) const {
    std::lock_guard guard(lock_);
    int n = 0;
    for (int e : events_) n += e == code;
    return n;
  }
  std::vector<std::int64_t> AudioTimes() const {
    std::lock_guard guard(lock_);
    return audio_;
  }
  std::vector<std::int64_t> VideoTimes() const {
    std::lock_guard guard(lock_);
    return video_;
  }
  void ClearTimes() {
    std::lock_guard guard(lock_);
    audio_.clear();
    video_.clear();
  }

  // Renderers that report to this recorder; sources as the programs make them.
  BuilderParts Parts(int secondMs = 1000) {
    BuilderParts parts = BuilderParts::Defaults();
    parts.secondMs = secondMs;
    parts.videoRenderer = [this](bool) -> std::shared_ptr<IBaseVideoRenderer> {
      return std::make_shared<Video>(this);
    };
    parts.audioRenderer = [this]() -> std::shared_ptr<IBaseAudioRenderer> { return std::make_shared<Audio>(this); };
    return parts;
  }

 private:
  struct Video : NullVideoRenderer {
    explicit Video(Recorder* r) : recorder(r) {}
    bool create(qvl::media::FilterGraph* graph, std::shared_ptr<qvl::media::VideoDisplay> window) override {
      if (!NullVideoRenderer::create(graph, window)) return false;
      sink()->SetOnFrame([r = recorder](std::int64_t t) {
        std::lock_guard guard(r->lock_);
        r->video_.push_back(t);
      });
      return true;
    }
    Recorder* recorder;
  };
  struct Audio : DSR {
    explicit Audio(Recorder* r) : recorder(r) {}
    bool create(qvl::media::FilterGraph* graph) override {
      if (!DSR::create(graph)) return false;
      static_cast<qvl::media::AudioRenderer*>(getFilter())->SetOnSample([r = recorder](std::int64_t t) {
        std::lock_guard guard(r->lock_);
        r->audio_.push_back(t);
      });
      return true;
    }
    Recorder* recorder;
  };

  mutable std::mutex lock_;
  std::vector<int> events_;
  std::vector<std::int64_t> audio_;
  std::vector<std::int64_t> video_;
};

}  // namespace dsp::test
