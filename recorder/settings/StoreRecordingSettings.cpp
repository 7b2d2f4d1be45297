#include "recorder/settings/StoreRecordingSettings.h"

namespace qvl::settings {

qvl::recording::RecordingOptions StoreRecordingSettings::Get() const {
  using S = RecorderSettings;
  qvl::recording::RecordingOptions o;
  o.networkBaseHost = s_.Text(&S::networkBaseHost);
  o.networkBaseTimeout = s_.networkBaseTimeout;
  o.peercastBasePath = s_.Text(&S::peercastBasePath);
  o.downloadBasePath = s_.Text(&S::downloadBasePath);
  if (!o.downloadBasePath.empty() && o.downloadBasePath.back() != L'/') o.downloadBasePath += L'/';
  o.downloadBaseSubFolder = s_.downloadBaseSubFolder != 0;
  o.downloadFormatFilename = s_.Text(&S::downloadFormatFilename);
  o.downloadFormatFullwidth = s_.downloadFormatFullwidth != 0;
  o.downloadFormatUnderbar = s_.downloadFormatUnderbar != 0;
  o.downloadLimitDownloadEnable = s_.downloadLimitDownloadEnable != 0;
  o.downloadLimitDownloadMax = s_.downloadLimitDownloadMax;
  o.downloadLimitRetryMax = s_.downloadLimitRetryMax;
  o.downloadLimitRetryInterval = s_.downloadLimitRetryInterval;
  o.downloadLimitRetryEnableForeach = s_.downloadLimitRetryEnableForeach != 0;
  o.downloadLimitRetryForeach = s_.downloadLimitRetryForeach;
  o.downloadLimitRetryStop = s_.downloadLimitRetryStop != 0;
  o.downloadDivideEnableDuration = s_.downloadDivideEnableDuration != 0;
  o.downloadDivideDuration = s_.downloadDivideDuration;
  o.downloadDivideEnableByteCount = s_.downloadDivideEnableByteCount != 0;
  o.downloadDivideByteCount = s_.downloadDivideByteCount;
  o.extra = s_.extra;
  return o;
}

}  // namespace qvl::settings
