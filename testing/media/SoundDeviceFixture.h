#pragma once

#include <functional>
#include <optional>

#include "platform/media/AudioRenderer.h"
#include "platform/media/ReferenceClock.h"
#include "testing/media/PulseDaemon.h"
#include "testing/media/SchedulingProbe.h"
#include "testing/media/SinkMonitor.h"

namespace qvl::testing {

// What a sound device test plays through: a PulseAudio of the test's own with a null sink,
// named by PULSE_SERVER while this lives, the monitor of that sink, and the witness of whether
// the threads the sound's times depend on got their CPU. The server may also answer late: held
// still from the start, or started only later; the sink is then listened to once it answers.
class SoundDeviceFixture {
 public:
  enum class Server { Answering, Held, Later };
  static constexpr const char* kNoServer = "no pulseaudio to start";

  explicit SoundDeviceFixture(Server server = Server::Answering);
  ~SoundDeviceFixture();
  SoundDeviceFixture(const SoundDeviceFixture&) = delete;
  SoundDeviceFixture& operator=(const SoundDeviceFixture&) = delete;

  // Whether the server runs (the test skips with kNoServer when it does not).
  bool Running() const { return daemon_.Running(); }
  PulseDaemon& Daemon() { return daemon_; }
  // Starts the monitor of the server's sink (Answering: at once); whether it listens.
  bool Listen();
  bool Listening() const { return monitor_ && monitor_->Running(); }
  SinkMonitor& Monitor() { return *monitor_; }
  SchedulingProbe& Probe() { return probe_; }
  // The threads the renderer's sound depends on are watched: its streaming thread from its first
  // sample on, and the thread of the graph's clock that wakes it; each sample's time then goes to
  // onSample, when given.
  void Watch(media::AudioRenderer& renderer, media::ReferenceClock& clock,
             std::function<void(media::RefTime)> onSample = {});
  // Forgets what the monitor heard and the probe saw: a new round on the same server.
  void Clear();

 private:
  PulseDaemon daemon_;
  std::optional<SinkMonitor> monitor_;
  SchedulingProbe probe_;
};

}  // namespace qvl::testing
