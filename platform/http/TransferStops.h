#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace qvl::http {

class HttpRequest;

// Lets a caller stop the transfers it no longer wants without waiting for their servers. Each
// transfer is asked for under a serial (the thread or board it is for): letting go of the serials
// below one cancels the requests running under them and any made under them later. A request
// joins the stops of the Scope standing on its thread when it is made.
class TransferStops {
public:
  // The requests made on this thread while it stands belong to the stops under the serial.
  class Scope {
  public:
    Scope(std::shared_ptr<TransferStops> stops, std::uint64_t serial);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    std::shared_ptr<TransferStops> stops_;
    std::uint64_t serial_;
    const Scope* outer_;
    friend class TransferStops;
  };

  // Stops the transfers of every serial below this one, now and later.
  void LetGoBefore(std::uint64_t serial);
  // Stops every transfer, now and later.
  void LetGoAll();
  // Whether transfers under the serial are stopped.
  bool LetGo(std::uint64_t serial) const;

  // For HttpRequest: the stops of the scope on this thread (none outside one) and their serial.
  static std::shared_ptr<TransferStops> Current(std::uint64_t& serial);
  void Add(HttpRequest& request, std::uint64_t serial);
  void Remove(HttpRequest& request);

private:
  mutable std::mutex mutex_;
  std::uint64_t floor_ = 0;
  std::vector<std::pair<HttpRequest*, std::uint64_t>> running_;
};

}  // namespace qvl::http
