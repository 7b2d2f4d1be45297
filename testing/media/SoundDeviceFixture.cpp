/*
 * Points PULSE_SERVER at the test's own daemon and ties the sink's monitor and the scheduling
 * probe to it for one test.
 */
#include "testing/media/SoundDeviceFixture.h"

#include <cstdlib>
#include <utility>

namespace qvl::testing {

SoundDeviceFixture::SoundDeviceFixture(Server server) : daemon_(server != Server::Later) {
  ::setenv("PULSE_SERVER", daemon_.Server().c_str(), 1);
  if (server == Server::Held) daemon_.Hold();
  if (server == Server::Answering && daemon_.Running()) Listen();
}

SoundDeviceFixture::~SoundDeviceFixture() {
  // Disconnects the monitor while daemon_ still exists.
  monitor_.reset();
  ::unsetenv("PULSE_SERVER");
}

bool SoundDeviceFixture::Listen() {
  monitor_.emplace(daemon_.Server());
  return monitor_->Running();
}

void SoundDeviceFixture::Watch(media::AudioRenderer& renderer, media::ReferenceClock& clock,
                               std::function<void(media::RefTime)> onSample) {
  // The callbacks keep a pointer into this fixture, so it must outlive their last call.
  renderer.SetOnSample([probe = &probe_, onSample = std::move(onSample)](media::RefTime t) {
    probe->WatchThisThread();
    if (onSample) onSample(t);
  });
  // Due at once: called on the clock's thread.
  media::ReferenceClock::Cookie cookie = 0;
  clock.AdviseTime(1, 0, [probe = &probe_] { probe->WatchThisThread(); }, cookie);
}

void SoundDeviceFixture::Clear() {
  // There is no monitor until Listen has been called, as with a held or later server.
  if (monitor_) monitor_->Clear();
  probe_.Clear();
}

}  // namespace qvl::testing
