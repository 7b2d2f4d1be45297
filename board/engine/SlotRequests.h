#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/engine/Range.h"
#include "board/engine/ResInfo.h"

namespace bbs {

// What one worker slot of the board operator was asked for while it was busy, to run in turn
// once it is free. A window's later request of a kind takes the place of its earlier one (other
// windows' stay); a view reset takes in an update waiting beside it; scroll steps add up; a
// request that would only repeat the one running is not kept; one asked for a thread (or board)
// that is no longer the current one is let go when its turn comes. Not locked: its owner's lock
// guards it.
class SlotRequests {
public:
  enum class Kind {
    Reload,
    AutoReload,
    UpdateView,
    ResetView,
    ScrollView,
    ScrollToEnd,
    ExtractByLink,
    ExtractRange,
    ExtractId,
    ExtractRefs,
    ExtractNumbers,
    OpenThread,
  };
  struct Request {
    Kind kind = Kind::UpdateView;
    const void* window = nullptr;  // the window that asked; null for the program's own commands
    std::uint64_t target = 0;      // the serial of the thread (of the board for OpenThread) asked for
    std::wstring text;             // a link, an ID or a thread's key
    Range range;
    int number = 0;  // a referred post, or the posts a scroll moves by
    std::vector<int> numbers;
    int limit = 0;
    bool keepNewest = true;
    // Runs on the worker right before the request does.
    std::function<void()> onStart;
    // Gets an extraction's result on the worker (null when it found nothing).
    std::function<void(const std::vector<ResInfo>*)> onResult;
    // A reload asked while a load of its thread waited on its server.
    bool duringLoad = false;

    // The same kind, window, target and arguments.
    bool SameAs(const Request& other) const;
  };
  using CurrentTarget = std::function<std::uint64_t(Kind)>;

  // A request its busy slot could not take; false when it would only repeat the running one.
  bool Add(Request request);
  // The request that starts now, its slot free (a thread serves the slot until Next finds none).
  void Started(const Request& request);
  // The running request has ended: the next one to run, or none, and then nothing serves the
  // slot any more.
  std::optional<Request> Next(const CurrentTarget& current);
  bool Serving() const { return serving_; }
  std::size_t Waiting() const { return waiting_.size(); }
  void Forget(const void* window);
  void Clear() { waiting_.clear(); }

  // Whether running it again at once brings nothing new: a reload, an extraction, the opening of
  // a thread. A view update reads what has come since it started.
  static bool RepeatsNothing(Kind kind);

private:
  std::deque<Request> waiting_;
  std::optional<Request> running_;
  bool serving_ = false;
};

}  // namespace bbs
