#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/media/Filter.h"

namespace qvl::media {

// A video renderer without a picture: takes decoded frames, each at its time on the graph's
// clock (or at once when not clocked) as the graph's presentation time line has it, a frame past
// the sound a live source handed on waiting for it, and counts them. The engine uses it where nothing is
// drawn; a presenter-backed renderer takes its place in the player window.
class VideoSink : public Filter {
 public:
  explicit VideoSink(bool clocked = true);

  bool IsRenderer() const override { return true; }
  HResult GetState(std::chrono::milliseconds timeout, FilterState& state) override;
  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;
  HResult Receive(InputPin& pin, const SamplePtr& sample) override;
  HResult EndOfStream(InputPin& pin) override;
  HResult BeginFlush(InputPin& pin) override;
  HResult EndFlush(InputPin& pin) override;

  std::uint64_t FramesDrawn() const { return drawn_.load(); }
  std::uint64_t FramesDropped() const { return dropped_.load(); }
  bool NativeSize(int& width, int& height) const;
  bool LastPresented(RefTime& time) const;
  // Called on the streaming thread with each frame's start time as it is shown.
  void SetOnFrame(std::function<void(RefTime)> onFrame);

 protected:
  HResult OnStop() override;
  HResult OnPause(FilterState from) override;
  HResult OnRun(RefTime start) override;

 private:
  void Wake();
  // False when a flush, a stop or a pause came first.
  bool WaitUntil(RefTime stream);
  // Until the frame stamped so is due as the time line has it, and not past the sound; false as
  // WaitUntil. Gives the time it is presented at.
  bool WaitToPresent(RefTime stamp, RefTime& presented);

  const bool clocked_;
  mutable std::mutex lock_;
  std::condition_variable woken_;
  std::uint64_t generation_ = 0;
  bool flushing_ = false;
  bool prerolled_ = false;
  bool endOfStream_ = false;
  bool completed_ = false;
  int width_ = 0, height_ = 0;
  std::optional<RefTime> last_;
  std::function<void(RefTime)> onFrame_;
  std::atomic<std::uint64_t> drawn_{0};
  std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace qvl::media
