/*
 * Cancels HTTP requests in groups, by the serial they were made under. Scopes form a per-thread
 * stack through currentScope, whose top is what Current reports, while Add and Remove keep the
 * list of live requests. LetGoBefore raises floor_ and cancels the listed requests below it, all
 * under one mutex.
 */
#include "platform/http/TransferStops.h"

#include <algorithm>
#include <limits>

#include "platform/http/HttpRequest.h"

namespace qvl::http {
namespace {

thread_local const TransferStops::Scope* currentScope = nullptr;

}  // namespace

TransferStops::Scope::Scope(std::shared_ptr<TransferStops> stops, std::uint64_t serial)
    : stops_(std::move(stops)), serial_(serial), outer_(currentScope) {
  currentScope = this;
}

TransferStops::Scope::~Scope() { currentScope = outer_; }

std::shared_ptr<TransferStops> TransferStops::Current(std::uint64_t& serial) {
  if (!currentScope) return nullptr;
  serial = currentScope->serial_;
  return currentScope->stops_;
}

void TransferStops::LetGoBefore(std::uint64_t serial) {
  std::lock_guard lock(mutex_);
  // The floor only rises: LetGoBefore(3) after LetGoBefore(5) leaves it at 5.
  floor_ = std::max(floor_, serial);
  // Cancelling only marks the request and wakes its wait: it never blocks.
  for (auto& [request, asked] : running_)
    if (asked < floor_) request->Cancel();
}

void TransferStops::LetGoAll() { LetGoBefore(std::numeric_limits<std::uint64_t>::max()); }

bool TransferStops::LetGo(std::uint64_t serial) const {
  std::lock_guard lock(mutex_);
  return serial < floor_;
}

void TransferStops::Add(HttpRequest& request, std::uint64_t serial) {
  std::lock_guard lock(mutex_);
  running_.emplace_back(&request, serial);
  // Add holds the same lock as LetGoBefore, so a request added around that call is cancelled by
  // one side or the other.
  if (serial < floor_) request.Cancel();
}

void TransferStops::Remove(HttpRequest& request) {
  std::lock_guard lock(mutex_);
  std::erase_if(running_, [&request](const auto& entry) { return entry.first == &request; });
}

}  // namespace qvl::http
