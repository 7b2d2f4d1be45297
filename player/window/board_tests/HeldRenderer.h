#pragma once

#include <memory>

#include "player/engine/EVRCustom.h"
#include "player/window/board_tests/GraphHold.h"

namespace player_window_rig {

// The video renderer whose look at the picture's time passes through the hold, and which tells
// the hold what reached the picture.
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

}  // namespace player_window_rig
