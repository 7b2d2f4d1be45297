#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/Result.h"
#include "testing/media/SteadyNow.h"

namespace qvl::testing {

// Watches one pixel of an X server's screen, read about every half millisecond, and notes each
// change of its grey level (the mean of its three channels) with the time it was seen. Given a
// second pixel on the same row (a frame mark's), both are read at once: the flashes are the
// first one's, the changes the mark's. Its thread asks for a real-time priority (granted to root
// or with the right to): on a loaded machine a watch that is not given the CPU would see changes
// late that were on time. A flash seen only after such a wait (its read asked more than a few
// milliseconds after the one before was answered) is not noted with a time it may not have had,
// but counted. A change is noted as the server's answer came: it drew it by then.
class PixelWatch {
 public:
  struct Change {
    media::RefTime time = 0;
    int grey = 0;
  };
  // The frames a mark whose grey steps through four levels, one step a frame, showed.
  struct Frames {
    int shown = 0;
    int skipped = 0;  // steps of two or three levels: frames never shown
  };

  PixelWatch(const std::string& display, int x, int y, int markX = -1);
  ~PixelWatch();
  PixelWatch(const PixelWatch&) = delete;
  PixelWatch& operator=(const PixelWatch&) = delete;

  // Whether it reaches the server and reads the pixel (an X server that refused the connection
  // or a read would otherwise look like a screen that never changes).
  bool Ok() const { return !failed_; }
  // Changes by more than a few levels, from the first reading on.
  std::vector<Change> Changes();
  // The moments the pixel turned white (all three channels above half) after it was not.
  std::vector<media::RefTime> Flashes();
  // The flashes left out from..to (seen after a wait of the watch longer than kSure), among all
  // it saw then, and the most of them in a row.
  struct LeftOut {
    int count = 0;
    int flashes = 0;
    int longestRun = 0;
    // Why a run that left these out has no figure to give (more than 5 % of its flashes, or
    // three in a row); empty when it has.
    std::string Failed() const;
  };
  LeftOut Unsure(media::RefTime from, media::RefTime to);
  // Whether the thread got its real-time priority.
  bool RealTime() const { return realTime_; }
  static constexpr media::RefTime kSure = 4 * media::kUnitsPerMs;
  // The frame mark's steps among the changes seen from..to.
  Frames FramesShown(media::RefTime from, media::RefTime to);

 private:
  void Loop();

  int x_, y_, markX_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> realTime_{false};
  std::vector<media::RefTime> unsure_;
  std::thread thread_;
  std::mutex lock_;
  std::vector<Change> changes_;
  std::vector<media::RefTime> flashes_;
};

}  // namespace qvl::testing
