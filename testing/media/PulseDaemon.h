#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "testing/main/TempDir.h"

namespace qvl::testing {

// A PulseAudio daemon of the test's own, in the foreground with one null sink, answering on a
// socket in a temporary folder; stopped (SIGTERM, then waited for) when this goes. It can be
// started later than made and held still meanwhile: a server that answers late.
class PulseDaemon {
 public:
  // started false: Server() names where it will answer once Start() has started it.
  explicit PulseDaemon(bool started = true);
  ~PulseDaemon();
  PulseDaemon(const PulseDaemon&) = delete;
  PulseDaemon& operator=(const PulseDaemon&) = delete;

  // False when pulseaudio is not installed or did not answer within half a minute.
  bool Start();
  bool Running() const { return pid_ > 0; }
  // The daemon's process, for a witness of whether it got the CPU it asked for; -1 when none.
  pid_t Pid() const { return pid_; }
  // Holds the daemon still (SIGSTOP) and lets it go on (SIGCONT): what it is asked meanwhile
  // waits, as on a machine too busy to run it.
  void Hold();
  void Release();
  // For PULSE_SERVER: "unix:<folder>/native".
  std::string Server() const { return "unix:" + socket_.string(); }

 private:
  TempDir dir_;
  std::filesystem::path socket_;
  pid_t pid_ = -1;
};

}  // namespace qvl::testing
