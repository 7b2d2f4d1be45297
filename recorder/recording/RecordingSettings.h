#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace qvl::recording {

// The settings the recording engine reads, with their defaults. Names follow the element path
// and attribute in Quorvel.xml.
struct RecordingOptions {
  std::wstring networkBaseHost = L"localhost:7144";
  int networkBaseTimeout = 10000;  // ms
  std::wstring peercastBasePath;
  // Ends with the path separator; the program folder by default (filled in by the program).
  std::wstring downloadBasePath;
  bool downloadBaseSubFolder = true;
  std::wstring downloadFormatFilename = L"$0 $Y$M$D $w $h$m$s $x";
  bool downloadFormatFullwidth = true;
  bool downloadFormatUnderbar = false;
  bool downloadLimitDownloadEnable = true;
  int downloadLimitDownloadMax = 10;
  int downloadLimitRetryMax = 10;
  int downloadLimitRetryInterval = 10;  // s
  bool downloadLimitRetryEnableForeach = false;
  int downloadLimitRetryForeach = 5;
  bool downloadLimitRetryStop = true;
  bool downloadDivideEnableDuration = false;
  int downloadDivideDuration = 60;  // min
  bool downloadDivideEnableByteCount = false;
  int downloadDivideByteCount = 4000;  // MiB
  int extra = 0;  // the hidden debug setting
};

// Read at every use, so a change in the options applies to recordings in progress.
class RecordingSettings {
public:
  virtual ~RecordingSettings() = default;
  virtual RecordingOptions Get() const = 0;
};

// Settings held in memory: the defaults, or what a caller sets.
class MemoryRecordingSettings : public RecordingSettings {
public:
  MemoryRecordingSettings() = default;
  explicit MemoryRecordingSettings(RecordingOptions options) : options_(std::move(options)) {}
  RecordingOptions Get() const override {
    std::lock_guard guard(lock_);
    return options_;
  }
  void Set(RecordingOptions options) {
    std::lock_guard guard(lock_);
    options_ = std::move(options);
  }

private:
  mutable std::mutex lock_;
  RecordingOptions options_;
};

}  // namespace qvl::recording
