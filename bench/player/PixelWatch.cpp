/*
 * Samples one pixel of the X server's root window on its own thread and keeps the times at which
 * it turned white or its grey moved. The constructor connects and starts the thread; Changes and
 * Flashes return copies under the lock it appends with, so they can be called while it samples. A
 * failed connection or read sets failed_ and ends the sampling.
 */
#include "bench/player/PixelWatch.h"

#include <chrono>
#include <cstdlib>

namespace qvl::bench {

media::RefTime SteadyNow() {
  using Units = std::chrono::duration<media::RefTime, std::ratio<1, media::kUnitsPerSecond>>;
  return std::chrono::duration_cast<Units>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

PixelWatch::PixelWatch(const std::string& display, int x, int y) : x_(x), y_(y) {
  connection_ = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection_)) {
    failed_ = true;
    return;
  }
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  thread_ = std::thread([this] { Loop(); });
}

PixelWatch::~PixelWatch() {
  stop_ = true;
  // Joined before the disconnect, as Loop may still be waiting for a reply on the connection.
  if (thread_.joinable()) thread_.join();
  xcb_disconnect(connection_);
}

std::vector<PixelWatch::Change> PixelWatch::Changes() {
  std::lock_guard guard(lock_);
  return changes_;
}

std::vector<media::RefTime> PixelWatch::Flashes() {
  std::lock_guard guard(lock_);
  return flashes_;
}

void PixelWatch::Loop() {
  bool white = false;
  int grey = -100;
  while (!stop_) {
    const media::RefTime asked = SteadyNow();
    auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x_),
                                static_cast<std::int16_t>(y_), 1, 1, ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
    // The midpoint of request and reply: asked at 0 and answered 2 ms later, the pixel is stamped
    // 1 ms.
    const media::RefTime seen = (asked + SteadyNow()) / 2;
    if (reply == nullptr) {
      failed_ = true;
      break;
    }
    const std::uint8_t* pixel = xcb_get_image_data(reply);
    const bool whole = xcb_get_image_data_length(reply) >= 3;
    const bool now = whole && pixel[0] > 128 && pixel[1] > 128 && pixel[2] > 128;
    const int level = whole ? (pixel[0] + pixel[1] + pixel[2]) / 3 : 0;
    std::free(reply);
    {
      std::lock_guard guard(lock_);
      if (now && !white) flashes_.push_back(seen);
      // Compared with the last recorded grey, so small steps add up: 100, 105, 109 records the
      // 109. The starting -100 makes the first reading a change.
      if (std::abs(level - grey) > 8) {
        changes_.push_back({seen, level});
        grey = level;
      }
    }
    white = now;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

}  // namespace qvl::bench
