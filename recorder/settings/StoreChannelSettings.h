/*
 * Adapts a RecorderSettings object to the ChannelSettings interface without keeping a copy: the
 * getters pass a member pointer to Text for strings or to Value for integers, so a changed setting
 * shows at the next call. Two getters called in a row can therefore return values from before and
 * after a change.
 */
#pragma once

#include "recorder/channels/ChannelSettings.h"
#include "recorder/settings/RecorderSettings.h"

namespace qvl::settings {

// The channel directory's view of the settings store, read at every use from any thread.
class StoreChannelSettings : public ChannelSettings {
 public:
  explicit StoreChannelSettings(const RecorderSettings& settings) : s_(settings) {}

  std::wstring NetworkBaseHost() const override { return s_.Text(&RecorderSettings::networkBaseHost); }
  int NetworkBaseTimeout() const override { return s_.Value(&RecorderSettings::networkBaseTimeout); }
  int NetworkLocalTimeout() const override { return s_.Value(&RecorderSettings::networkLocalTimeout); }
  int NetworkBaseSelectUserAgent() const override { return s_.Value(&RecorderSettings::networkBaseSelectUserAgent); }
  std::wstring NetworkBaseUserAgent() const override { return s_.Text(&RecorderSettings::networkBaseUserAgent); }
  // Flags are kept as integers in the store, so a nonzero value reads as true.
  bool NetworkGlobalEnableProxy() const override { return s_.Value(&RecorderSettings::networkGlobalEnableProxy) != 0; }
  std::wstring NetworkGlobalProxy() const override { return s_.Text(&RecorderSettings::networkGlobalProxy); }
  bool NetworkGlobalGzip() const override { return s_.Value(&RecorderSettings::networkGlobalGzip) != 0; }
  int RefreshDropDrop() const override { return s_.Value(&RecorderSettings::refreshDropDrop); }
  int RefreshDropDelete() const override { return s_.Value(&RecorderSettings::refreshDropDelete); }

 private:
  // A reference, so the settings object has to outlive this adapter.
  const RecorderSettings& s_;
};

}  // namespace qvl::settings
