#pragma once

#include <cstdint>
#include <functional>

namespace dsp {

// WM_APP + 20: the player event message, the event code in the first parameter.
inline constexpr unsigned kPlayerEventMessage = 0x8000 + 20;

// The video window as the engine sees it: a poster for the player events and the surface the
// video renderer draws into. The window fills it; the poster must be safe to call from any thread
// and after the window has gone (it then drops the message), and must never wait for the window.
struct PlayerWindow {
  std::function<void(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)> post;
  void* surface = nullptr;  // handed to the video renderer as it is

  void Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const {
    if (post) post(message, wParam, lParam);
  }
};

}  // namespace dsp
