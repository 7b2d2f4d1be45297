#pragma once

#include <sys/types.h>

#include <vector>

namespace qvl::bench {

// N processes that spin until they are ended: a loaded machine beside a bench.
class BusyLoops {
 public:
  explicit BusyLoops(int count);
  ~BusyLoops();
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;

 private:
  std::vector<pid_t> pids_;
};

}  // namespace qvl::bench
