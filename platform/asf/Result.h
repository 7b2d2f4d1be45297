#pragma once

#include <cstdint>

// Results of the Windows Media layer, with the values and sense of HRESULTs so the copier can
// report them as the runtime would.
namespace qvl::asf {

using HResult = std::int32_t;

inline constexpr HResult kOk = 0;
inline constexpr HResult kFalse = 1;
inline constexpr HResult kUnexpected = static_cast<HResult>(0x8000FFFFu);
inline constexpr HResult kNotImpl = static_cast<HResult>(0x80004001u);
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult kFail = static_cast<HResult>(0x80004005u);
inline constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000Eu);
inline constexpr HResult kInvalidArg = static_cast<HResult>(0x80070057u);
inline constexpr HResult kInvalidState = static_cast<HResult>(0xC00D002Fu);  // NS_E_INVALID_REQUEST
inline constexpr HResult kNetRead = static_cast<HResult>(0xC00D0026u);       // NS_E_NET_READ
inline constexpr HResult kServerNotFound = static_cast<HResult>(0xC00D0035u);
inline constexpr HResult kInvalidData = static_cast<HResult>(0xC00D002Bu);   // NS_E_INVALID_DATA
inline constexpr HResult kFileWrite = static_cast<HResult>(0xC00D0037u);
inline constexpr HResult kFileOpen = static_cast<HResult>(0xC00D001Cu);
inline constexpr HResult kNotFound = static_cast<HResult>(0xC00D0036u);

constexpr bool Succeeded(HResult hr) { return hr >= 0; }
constexpr bool Failed(HResult hr) { return hr < 0; }

}  // namespace qvl::asf
