/*
 * Builds a RecordingOptions by copying the store's members under a single hold of the value lock,
 * turning integer flags into bools on the way. The caller learns of later changes by calling Get
 * again.
 */
#include "recorder/settings/StoreRecordingSettings.h"

namespace qvl::settings {

qvl::recording::RecordingOptions StoreRecordingSettings::Get() const {
  qvl::recording::RecordingOptions o;
  // One lock for all: an OK in between never mixes its values with the ones before.
  const auto lock = s_.LockValues();
  o.networkBaseHost = s_.networkBaseHost;
  o.networkBaseTimeout = s_.networkBaseTimeout;
  o.peercastBasePath = s_.peercastBasePath;
  o.downloadBasePath = s_.downloadBasePath;
  // Ends the folder with one slash so that a name can be appended directly: "/rec" becomes
  // "/rec/", and "/rec/" stays. An empty path is left empty, because a slash alone would mean the
  // root folder.
  if (!o.downloadBasePath.empty() && o.downloadBasePath.back() != L'/') o.downloadBasePath += L'/';
  o.downloadBaseSubFolder = s_.downloadBaseSubFolder != 0;
  o.downloadFormatFilename = s_.downloadFormatFilename;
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
