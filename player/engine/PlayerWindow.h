#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/media/VideoDisplay.h"

namespace dsp {

// WM_APP + 20: the player event message, the event code in the first parameter.
inline constexpr unsigned kPlayerEventMessage = 0x8000 + 20;

// The video window as the engine sees it: a poster for the player events and the display the
// video renderer draws through. The window fills it; the poster must be safe to call from any thread
// and after the window has gone (it then drops the message), and must never wait for the window.
struct PlayerWindow {
  std::function<void(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)> post;
  std::shared_ptr<qvl::media::VideoDisplay> display;  // what the video renderer draws through

  void Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const {
    if (post) post(message, wParam, lParam);
  }
};

}  // namespace dsp
