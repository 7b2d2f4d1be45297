#pragma once

#include <cstdint>

// Results of the media layer, with the values and sense of the HRESULTs the engine was written
// against, so its callers can keep their checks and log the same numbers.
namespace qvl::media {

using HResult = std::int32_t;

inline constexpr HResult kOk = 0;
inline constexpr HResult kFalse = 1;
inline constexpr HResult kStateIntermediate = 0x00040237;  // a state change still in progress
inline constexpr HResult kNotImpl = static_cast<HResult>(0x80004001u);
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult kPointer = static_cast<HResult>(0x80004003u);
inline constexpr HResult kAbort = static_cast<HResult>(0x80004004u);
inline constexpr HResult kFail = static_cast<HResult>(0x80004005u);
inline constexpr HResult kUnexpected = static_cast<HResult>(0x8000FFFFu);
inline constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000Eu);
inline constexpr HResult kHandleEof = static_cast<HResult>(0x80070026u);  // read at or past the end
inline constexpr HResult kInvalidArg = static_cast<HResult>(0x80070057u);
inline constexpr HResult kInvalidMediaType = static_cast<HResult>(0x80040200u);
inline constexpr HResult kNotConnected = static_cast<HResult>(0x80040209u);
inline constexpr HResult kAlreadyConnected = static_cast<HResult>(0x80040204u);
inline constexpr HResult kNoAcceptableTypes = static_cast<HResult>(0x80040207u);
inline constexpr HResult kNotCommitted = static_cast<HResult>(0x80040211u);
inline constexpr HResult kNotStopped = static_cast<HResult>(0x80040224u);
inline constexpr HResult kWrongState = static_cast<HResult>(0x80040227u);
inline constexpr HResult kNotFound = static_cast<HResult>(0x80040216u);
inline constexpr HResult kCannotConnect = static_cast<HResult>(0x80040217u);
inline constexpr HResult kCannotRender = static_cast<HResult>(0x80040218u);
inline constexpr HResult kNoClock = static_cast<HResult>(0x80040213u);
inline constexpr HResult kSampleTimeNotSet = static_cast<HResult>(0x80040249u);
inline constexpr HResult kTimeout = static_cast<HResult>(0x8004022Eu);
inline constexpr HResult kNotInitialized = static_cast<HResult>(0xC00D36B6u);

constexpr bool Succeeded(HResult hr) { return hr >= 0; }
constexpr bool Failed(HResult hr) { return hr < 0; }

// Times of the layer: 100 ns units, as the engine counts them.
using RefTime = std::int64_t;
inline constexpr RefTime kUnitsPerMs = 10000;
inline constexpr RefTime kUnitsPerSecond = 10000000;

}  // namespace qvl::media
