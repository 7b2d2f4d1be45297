#pragma once

#include <string>

// The settings the template expanders' callers read, named after their element path and
// attribute. Each getter returns the default; the settings store overrides them. The PeerCast
// node address (network.base host) comes from ChannelSettings.
class TemplateSettings {
 public:
  virtual ~TemplateSettings() = default;

  // download.format filename: the recording file-name template.
  virtual std::wstring DownloadFormatFilename() const { return L"$0 $Y$M$D $w $h$m$s $x"; }
  // download.format fullwidth: SanitizeFileName's full-width flag.
  virtual bool DownloadFormatFullwidth() const { return true; }
  // download.format underbar: SanitizeFileName's underscore flag.
  virtual bool DownloadFormatUnderbar() const { return false; }
  // Visual.xml info format: the information-bar list-line template.
  virtual std::wstring InfoFormat() const {
    return L"$0 ($6/ $7) $8kbps $F $9{$r $M}{$r $N}{$r $O}";
  }
  // Visual.xml status format: the status-bar list-line template.
  virtual std::wstring StatusFormat() const { return L"$3"; }
};
