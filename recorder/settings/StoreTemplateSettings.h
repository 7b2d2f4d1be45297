#pragma once

#include "recorder/channels/TemplateSettings.h"
#include "recorder/settings/RecorderSettings.h"

namespace qvl::settings {

// The template expanders' view of the settings store, read at every use from any thread.
class StoreTemplateSettings : public TemplateSettings {
 public:
  explicit StoreTemplateSettings(const RecorderSettings& settings) : s_(settings) {}

  std::wstring DownloadFormatFilename() const override {
    return s_.Text(&RecorderSettings::downloadFormatFilename);
  }
  bool DownloadFormatFullwidth() const override { return s_.downloadFormatFullwidth != 0; }
  bool DownloadFormatUnderbar() const override { return s_.downloadFormatUnderbar != 0; }
  std::wstring InfoFormat() const override { return s_.Text(&RecorderSettings::infoFormat); }
  std::wstring StatusFormat() const override { return s_.Text(&RecorderSettings::statusFormat); }

 private:
  const RecorderSettings& s_;
};

}  // namespace qvl::settings
