#pragma once

// The player's main window whose engine's own thread can be made to hold the graph, as it does
// now and then on a loaded machine or a live channel: every window call into the engine that
// needs the graph is refused meanwhile.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "player/engine/EVRCustom.h"
#include "player/window/board_tests/PlayerWindowRig.h"

namespace player_window_rig {

// Holds the graph on the builder's own thread: once armed, the main loop's next look at the
// picture's time (taken with the graph locked, every 100 ms) waits there until released.
class GraphHold {
public:
  // Arms and waits until the builder's thread holds the graph; false when it never came.
  bool Hold() {
    std::unique_lock lock(mutex_);
    armed_ = true;
    open_ = false;
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return inside_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    armed_ = false;
    open_ = true;
    changed_.notify_all();
  }
  // On the builder's thread, with the graph locked.
  void Pass() {
    std::unique_lock lock(mutex_);
    if (!armed_) return;
    armed_ = false;
    inside_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
    inside_ = false;
  }
  // What reached the picture last of the output range and the resizer.
  std::atomic<int> nominal{-1};
  std::atomic<int> resizer{-1};

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool open_ = true;
  bool inside_ = false;
};

class HeldRenderer : public dsp::EVRCustom {
public:
  HeldRenderer(std::shared_ptr<GraphHold> hold, bool dxva2) : EVRCustom(dxva2), hold_(std::move(hold)) {}
  bool getRenderProp(std::int64_t& lastPresentTime) override {
    hold_->Pass();
    return EVRCustom::getRenderProp(lastPresentTime);
  }
  bool setNominalRange(int index) override {
    const bool set = EVRCustom::setNominalRange(index);
    if (set) hold_->nominal = index;
    return set;
  }
  bool setResizer(int type) override {
    const bool set = EVRCustom::setResizer(type);
    if (set) hold_->resizer = type;
    return set;
  }

private:
  std::shared_ptr<GraphHold> hold_;
};

class HeldGraphRig : public PlayerWindowRig {
protected:
  HeldGraphRig() : HeldGraphRig(std::make_shared<GraphHold>()) {}
  explicit HeldGraphRig(const std::shared_ptr<GraphHold>& hold) : PlayerWindowRig(Parts(hold)), hold_(hold) {}
  void TearDown() override {
    hold_->Release();
    PlayerWindowRig::TearDown();
  }
  static dsp::BuilderParts Parts(const std::shared_ptr<GraphHold>& hold) {
    auto parts = dsp::BuilderParts::Defaults();
    parts.videoRenderer = [hold](bool dxva2) -> std::shared_ptr<dsp::IBaseVideoRenderer> {
      return std::make_shared<HeldRenderer>(hold, dxva2);
    };
    return parts;
  }
  // Plays a live relay of the clip (a plain stream address) until it shows its picture: its
  // graph is held at the builder's look at the picture's time, which a file's is not.
  ::testing::AssertionResult PlayLive() {
    if (!dialog_->OpenStream(StreamAddress(), L"", L"", false, false))
      return ::testing::AssertionFailure() << "the window did not open the stream";
    if (!Ready()) return ::testing::AssertionFailure() << "the stream never played; " << EngineState();
    return ::testing::AssertionSuccess();
  }

  std::shared_ptr<GraphHold> hold_;
};

}  // namespace player_window_rig
