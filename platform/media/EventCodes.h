#pragma once

// Graph event codes with the numbers the engine logs and compares.
namespace qvl::media::event {

inline constexpr long kComplete = 0x01;       // every renderer reached the end of its stream
inline constexpr long kUserAbort = 0x02;      // a filter ended the stream (the FLV splitter: E_ABORT, reason)
inline constexpr long kErrorAbort = 0x03;     // a streaming error stopped the graph
inline constexpr long kClockChanged = 0x0D;
inline constexpr long kPaused = 0x0E;         // a pause request completed
inline constexpr long kBufferingData = 0x11;  // 1: buffering starts, 0: it ends
inline constexpr long kDisplayChanged = 0x16;
inline constexpr long kProcessingLatency = 0x21;
inline constexpr long kStepComplete = 0x24;
inline constexpr long kSoundDeviceError = 0x201;  // the sound output could not be opened (param1 1) or lost its
                                                  // stream (param1 9); param2: ms waited. It is asked for again.
inline constexpr long kSoundDeviceOpened = 0x8001;  // ours: the sound output opened after all (param1: ms since it failed)

// The first parameter of kSoundDeviceError.
inline constexpr long kSoundDeviceErrorOpen = 1;
inline constexpr long kSoundDeviceErrorWrite = 9;

}  // namespace qvl::media::event
