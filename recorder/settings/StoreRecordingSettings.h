#pragma once

#include "recorder/recording/RecordingSettings.h"
#include "recorder/settings/RecorderSettings.h"

namespace qvl::settings {

// The recording engine's view of the settings store: one copy taken per call, from any thread.
class StoreRecordingSettings : public qvl::recording::RecordingSettings {
 public:
  explicit StoreRecordingSettings(const RecorderSettings& settings) : s_(settings) {}

  qvl::recording::RecordingOptions Get() const override;

 private:
  const RecorderSettings& s_;
};

}  // namespace qvl::settings
