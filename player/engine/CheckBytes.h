#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/media/MediaType.h"

namespace dsp {

// One stream subtype and the file-type check string that recognises it.
struct CheckBytesEntry {
  std::uint32_t subtype;
  std::string_view check;
};

// The stream subtypes the player recognises by their first bytes, in match order.
const std::vector<CheckBytesEntry>& checkBytesTable();

// "offset,cb,mask,val" quadruples, all of which must hold; a negative offset counts from the end.
bool matchCheckString(std::string_view check, const std::vector<std::uint8_t>& buffer);

// The subtype of the first table entry whose check string matches, kNone when none does.
std::uint32_t matchStreamSubtype(const std::vector<std::uint8_t>& buffer);

// What the stream pin offers for these first bytes (zero-padded to kDetectionBytes by the
// caller): the matched subtype and then the plain stream type, or the plain stream type alone.
std::vector<qvl::media::MediaType> streamPinTypes(const std::vector<std::uint8_t>& buffer);

}  // namespace dsp
