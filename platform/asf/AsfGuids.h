/*
 * Names ASF objects and stream types as compile-time GUIDs, held in file byte order so that 16
 * bytes read from a header compare with them directly. The header parser chooses a branch by such
 * comparisons, and the serializer writes the same constants back. Malformed text still compiles
 * but gives the null GUID.
 */
#pragma once

#include "platform/asf/Guid.h"

// Object and type identifiers of the ASF format.
namespace qvl::asf::ids {

// Data1 is stored little-endian, so a file opening with this id starts with the bytes 30 26 B2 75.
inline constexpr Guid kHeader = Guid::FromText("75B22630-668E-11CF-A6D9-00AA0062CE6C");
inline constexpr Guid kData = Guid::FromText("75B22636-668E-11CF-A6D9-00AA0062CE6C");
inline constexpr Guid kSimpleIndex = Guid::FromText("33000890-E5B1-11CF-89F4-00A0C90349CB");
inline constexpr Guid kFileProperties = Guid::FromText("8CABDCA1-A947-11CF-8EE4-00C00C205365");
inline constexpr Guid kStreamProperties = Guid::FromText("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
inline constexpr Guid kHeaderExtension = Guid::FromText("5FBF03B5-A92E-11CF-8EE3-00C00C205365");
// Leads the body of a header extension; the parser skips that field without comparing it.
inline constexpr Guid kHeaderExtensionReserved = Guid::FromText("ABD3D211-A9BA-11CF-8EE6-00C00C205365");
inline constexpr Guid kCodecList = Guid::FromText("86D15240-311D-11D0-A3A4-00A0C90348F6");
inline constexpr Guid kCodecListReserved = Guid::FromText("86D15241-311D-11D0-A3A4-00A0C90348F6");
inline constexpr Guid kScriptCommand = Guid::FromText("1EFB1A30-0B62-11D0-A39B-00A0C90348F6");
inline constexpr Guid kScriptCommandReserved = Guid::FromText("4B1ACBE3-100B-11D0-A39B-00A0C90348F6");
inline constexpr Guid kMarker = Guid::FromText("F487CD01-A951-11CF-8EE6-00C00C205365");
inline constexpr Guid kMarkerReserved = Guid::FromText("4CFEDB20-75F6-11CF-9C0F-00A0C90349CB");
inline constexpr Guid kContentDescription = Guid::FromText("75B22633-668E-11CF-A6D9-00AA0062CE6C");
inline constexpr Guid kExtendedContentDescription =
    Guid::FromText("D2D0A440-E307-11D2-97F0-00A0C95EA850");
inline constexpr Guid kMetadata = Guid::FromText("C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA");
inline constexpr Guid kExtendedStreamProperties = Guid::FromText("14E6A5CB-C672-4332-8399-A96952065B5A");
// Dropped on parsing at both header levels, so it is not written back.
inline constexpr Guid kPadding = Guid::FromText("1806D474-CADF-4509-A4BA-9AABCB96AAE8");

// Values of the type field that opens a stream properties body, kept in StreamInfo::type.
inline constexpr Guid kAudioMedia = Guid::FromText("F8699E40-5B4D-11CF-A8FD-00805F5C442B");
inline constexpr Guid kVideoMedia = Guid::FromText("BC19EFC0-5B4D-11CF-A8FD-00805F5C442B");
inline constexpr Guid kCommandMedia = Guid::FromText("59DACFC0-59E6-11D0-A3AC-00A0C90348F6");

}  // namespace qvl::asf::ids
