/*
 * Polls a row of screen pixels on a thread with an X connection of its own and turns the readings
 * into timed flashes and grey changes. Loop appends to the lists under the lock and the readers
 * take the same lock, so results can be asked for while it runs. A refused connection or a missing
 * reply marks the watch as failed and ends the polling.
 */
#include "testing/desktop/PixelWatch.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace qvl::testing {

PixelWatch::PixelWatch(const std::string& display, int x, int y, int markX) : x_(x), y_(y), markX_(markX) {
  connection_ = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection_)) {
    failed_ = true;
    return;
  }
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // Started last, since Loop needs the connection and the root window as well as members declared
  // after the thread.
  thread_ = std::thread([this] { Loop(); });
}

PixelWatch::~PixelWatch() {
  stop_ = true;
  // Joined before the disconnect because Loop uses the connection until it returns.
  if (thread_.joinable()) thread_.join();
  xcb_disconnect(connection_);
}

std::vector<PixelWatch::Change> PixelWatch::Changes() {
  std::lock_guard guard(lock_);
  return changes_;
}

PixelWatch::LeftOut PixelWatch::Unsure(media::RefTime from, media::RefTime to) {
  std::vector<std::pair<media::RefTime, bool>> seen;  // time, unsure
  {
    std::lock_guard guard(lock_);
    for (media::RefTime t : flashes_) seen.emplace_back(t, false);
    for (media::RefTime t : unsure_) seen.emplace_back(t, true);
  }
  // Both lists are merged by time, as a run is broken only by a sure flash between unsure ones:
  // unsure, unsure, sure, unsure counts 3 with a longest run of 2.
  std::sort(seen.begin(), seen.end());
  LeftOut out;
  int run = 0;
  for (const auto& [t, unsure] : seen) {
    if (t < from || t > to) continue;
    ++out.flashes;
    run = unsure ? run + 1 : 0;
    out.count += unsure ? 1 : 0;
    out.longestRun = std::max(out.longestRun, run);
  }
  return out;
}

std::string PixelWatch::LeftOut::Failed() const {
  if (longestRun >= 3) return "the watch left out " + std::to_string(longestRun) + " flashes in a row as unsure";
  // Whole numbers for 5 %: 1 of 20 still passes (20 > 20 is false), 1 of 19 does not.
  if (count * 20 > flashes)
    return "the watch left out " + std::to_string(count) + " of " + std::to_string(flashes) + " flashes as unsure (over 5 %)";
  return {};
}

std::vector<media::RefTime> PixelWatch::Flashes() {
  std::lock_guard guard(lock_);
  return flashes_;
}

PixelWatch::Frames PixelWatch::FramesShown(media::RefTime from, media::RefTime to) {
  Frames frames;
  int last = -1;
  for (const auto& change : Changes()) {
    // Greys 0x30, 0x70, 0xB0 and 0xF0 fall in the middle of levels 0 to 3, with the borders at
    // 0x50, 0x90 and 0xD0, so a slightly different shade keeps its level.
    const int level = std::clamp((change.grey - 0x30 + 0x20) / 0x40, 0, 3);
    if (change.time >= from && change.time <= to && last >= 0 && level != last) {
      ++frames.shown;
      // Levels wrap around: 3 to 0 is one step and skips none, 1 to 3 is two steps and skips one.
      frames.skipped += (level - last + 4) % 4 - 1;
    }
    // Also kept for changes before the range, so that the first step inside it has a level to be
    // compared with.
    last = level;
  }
  return frames;
}

void PixelWatch::Loop() {
  sched_param param{};
  param.sched_priority = 10;
  // A refusal is only recorded; the watch goes on at normal priority.
  realTime_ = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) == 0;
  media::RefTime last = 0;  // when the read before was answered
  bool white = false;
  // Far from any real level, so the first reading is always noted as a change.
  int grey = -100;
  // One row from the leftmost of the two pixels to the other, 32 bits a pixel.
  const int left = markX_ >= 0 ? std::min(x_, markX_) : x_;
  const int width = markX_ >= 0 ? std::abs(x_ - markX_) + 1 : 1;
  // Byte offsets into the row: with x 10 and markX 4 the row starts at 4 and is 7 wide, the pixel
  // at byte 24 and the mark at 0.
  const std::size_t at = static_cast<std::size_t>(x_ - left) * 4;
  const std::size_t markAt = markX_ >= 0 ? static_cast<std::size_t>(markX_ - left) * 4 : at;
  while (!stop_) {
    const media::RefTime asked = SteadyNow();
    auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(left),
                                static_cast<std::int16_t>(y_), static_cast<std::uint16_t>(width), 1, ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
    const media::RefTime answered = SteadyNow();
    // Seen as answered: a server slow to answer was as slow to draw what it answers with. A read
    // asked long after the one before (the watch not given the CPU) may have missed when it came.
    const media::RefTime seen = answered;
    // The first read has none before it, so a pixel already white then counts as unsure.
    const bool sure = last != 0 && asked - last <= kSure;
    last = answered;
    if (reply == nullptr) {
      failed_ = true;
      break;
    }
    const std::uint8_t* data = xcb_get_image_data(reply);
    const std::size_t length = static_cast<std::size_t>(xcb_get_image_data_length(reply));
    // A reply too short for both pixels reads as not white and level 0.
    const bool whole = length >= std::max(at, markAt) + 3;
    const std::uint8_t* pixel = data + at;
    const std::uint8_t* mark = data + markAt;
    const bool now = whole && pixel[0] > 128 && pixel[1] > 128 && pixel[2] > 128;
    const int level = whole ? (mark[0] + mark[1] + mark[2]) / 3 : 0;
    std::free(reply);
    {
      std::lock_guard guard(lock_);
      if (now && !white) {
        if (sure) {
          flashes_.push_back(seen);
        } else {
          unsure_.push_back(seen);
        }
      }
      // Compared with the last noted grey, not the last reading, so a slow drift is noted once it
      // adds up to more than 8.
      if (std::abs(level - grey) > 8) {
        changes_.push_back({seen, level});
        grey = level;
      }
    }
    white = now;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

}  // namespace qvl::testing
