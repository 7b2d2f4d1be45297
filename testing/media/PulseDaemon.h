#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "testing/main/TempDir.h"

namespace qvl::testing {

// A PulseAudio daemon of the test's own, in the foreground with one null sink, answering on a
// socket in a temporary folder; stopped (SIGTERM, then waited for) when this goes.
class PulseDaemon {
 public:
  PulseDaemon();
  ~PulseDaemon();
  PulseDaemon(const PulseDaemon&) = delete;
  PulseDaemon& operator=(const PulseDaemon&) = delete;

  // False when pulseaudio is not installed or did not answer within a few seconds.
  bool Running() const { return pid_ > 0; }
  // For PULSE_SERVER: "unix:<folder>/native".
  std::string Server() const { return "unix:" + socket_.string(); }

 private:
  TempDir dir_;
  std::filesystem::path socket_;
  pid_t pid_ = -1;
};

}  // namespace qvl::testing
