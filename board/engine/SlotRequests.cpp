#include "board/engine/SlotRequests.h"

#include <algorithm>
#include <climits>

namespace bbs {
namespace {

// Scroll steps added up, never reaching the "to the end" value nor INT_MIN.
int AddSteps(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN + 1, INT_MAX - 1));
}

}  // namespace

bool SlotRequests::Request::SameAs(const Request& other) const {
  return kind == other.kind && window == other.window && target == other.target && text == other.text &&
         range == other.range && number == other.number && numbers == other.numbers && limit == other.limit &&
         keepNewest == other.keepNewest;
}

bool SlotRequests::RepeatsNothing(Kind kind) {
  switch (kind) {
    case Kind::UpdateView:
    case Kind::ResetView:
    case Kind::ScrollView:
    case Kind::ScrollToEnd:
      return false;
    default:
      return true;
  }
}

bool SlotRequests::Add(Request request) {
  if (RepeatsNothing(request.kind) && running_ && running_->SameAs(request)) return false;
  // Targets only grow: what waits for an earlier one is for a thread that has gone.
  std::erase_if(waiting_, [&request](const Request& r) { return r.target < request.target; });
  const auto mine = [&](Kind kind) {
    return [&request, kind](const Request& r) { return r.kind == kind && r.window == request.window; };
  };
  switch (request.kind) {
    case Kind::UpdateView:
      // A waiting reset publishes all an update would.
      if (std::any_of(waiting_.begin(), waiting_.end(), [](const Request& r) { return r.kind == Kind::ResetView; }))
        return true;
      break;
    case Kind::ResetView:
      std::erase_if(waiting_, [](const Request& r) { return r.kind == Kind::UpdateView; });
      break;
    case Kind::ScrollToEnd:
      // The steps asked before it end there anyway.
      std::erase_if(waiting_, mine(Kind::ScrollView));
      break;
    case Kind::ScrollView: {
      // After a waiting "to the end" the steps still count from there.
      const auto end = std::find_if(waiting_.begin(), waiting_.end(), mine(Kind::ScrollToEnd));
      const auto step = std::find_if(end == waiting_.end() ? waiting_.begin() : end, waiting_.end(), mine(Kind::ScrollView));
      if (step == waiting_.end()) {
        waiting_.push_back(std::move(request));
        return true;
      }
      step->number = AddSteps(step->number, request.number);
      step->target = request.target;
      if (step->number == 0) waiting_.erase(step);
      return true;
    }
    default:
      break;
  }
  const auto same = std::find_if(waiting_.begin(), waiting_.end(), mine(request.kind));
  if (same != waiting_.end()) {
    *same = std::move(request);  // the latest wins, in the place the first was asked
  } else {
    waiting_.push_back(std::move(request));
  }
  return true;
}

void SlotRequests::Started(const Request& request) {
  running_ = request;
  serving_ = true;
}

std::optional<SlotRequests::Request> SlotRequests::Next(const CurrentTarget& current) {
  running_.reset();
  while (!waiting_.empty()) {
    Request next = std::move(waiting_.front());
    waiting_.pop_front();
    if (current && next.target != current(next.kind)) continue;  // for a thread that has gone
    running_ = next;
    return next;
  }
  serving_ = false;
  return std::nullopt;
}

void SlotRequests::Forget(const void* window) {
  if (!window) return;
  std::erase_if(waiting_, [window](const Request& r) { return r.window == window; });
}

}  // namespace bbs
