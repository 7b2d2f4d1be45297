/*
 * Keeps the process-wide settings behind a mutex; Current returns a shared pointer copy, so a
 * caller's object survives a later SetCurrent.
 */
#include "recorder/channels/ChannelSettings.h"

#include <mutex>

#include "recorder/channels/MemoryChannelSettings.h"

namespace {

std::mutex& CurrentMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const ChannelSettings>& CurrentSlot() {
  static std::shared_ptr<const ChannelSettings> slot = std::make_shared<MemoryChannelSettings>();
  return slot;
}

}  // namespace

std::shared_ptr<const ChannelSettings> ChannelSettings::Current() {
  std::lock_guard g(CurrentMutex());
  return CurrentSlot();
}

void ChannelSettings::SetCurrent(std::shared_ptr<const ChannelSettings> settings) {
  // Null installs fresh defaults, so Current does not return null.
  if (!settings) settings = std::make_shared<MemoryChannelSettings>();
  std::lock_guard g(CurrentMutex());
  CurrentSlot() = std::move(settings);
}
