#pragma once

namespace qvl::asf {

// Reader statuses, numbered as the runtime numbers them; a callback may get values beyond these.
enum Status : int {
  kStatusError = 0,
  kStatusOpened = 1,
  kStatusBufferingStart = 2,
  kStatusBufferingStop = 3,
  kStatusEof = 4,
  kStatusEndOfStreaming = 6,
  kStatusLocating = 7,
  kStatusConnecting = 8,
  kStatusMissingCodec = 10,
  kStatusStarted = 11,
  kStatusStopped = 12,
  kStatusNewMetadata = 20,
  kStatusErrorWithUrl = 30,
  kStatusReconnectStart = 35,
  kStatusReconnectEnd = 36,
};

}  // namespace qvl::asf
