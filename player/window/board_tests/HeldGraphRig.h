#pragma once

// The player's main window whose engine's own thread can be made to hold the graph, as it does
// now and then on a loaded machine or a live channel: every window call into the engine that
// needs the graph is refused meanwhile.
#include <memory>

#include "player/window/board_tests/GraphHold.h"
#include "player/window/board_tests/HeldRenderer.h"
#include "player/window/board_tests/PlayerWindowRig.h"

namespace player_window_rig {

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
