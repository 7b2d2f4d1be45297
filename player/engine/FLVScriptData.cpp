/*
 * Reads the onMetaData script tag of an FLV stream and picks a seek position from its keyframe
 * index. parseOnMetaData collects the whole property list before it applies anything, and hands
 * the keyframes value to parseKeyframes, whose pairs keyframeSeekPosition later searches. Nothing
 * here locks: the splitter filter holds its metadataLock around both the parsing and the search.
 */
#include "player/engine/FLVScriptData.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/amf0/Amf0.h"

namespace dsp {

namespace {

using qvl::amf0::Bytes;

struct Property {
  std::string name;
  Bytes value;  // marker included
};

bool EqualsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    // Only ASCII letters are folded; bytes of multi-byte text must match exactly.
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return i == a.size() && b[i] == 0;
}

// The property list that starts at offset, or false when it does not end with 00 00 09.
bool ReadProperties(const Bytes& data, std::size_t offset, std::vector<Property>& out) {
  // Collected apart, so a list that breaks off leaves out unchanged.
  std::vector<Property> list;
  std::size_t position = offset;
  auto atEnd = [&] {
    return position + 3 <= data.size() && data[position] == 0 && data[position + 1] == 0 &&
           data[position + 2] == qvl::amf0::kObjectEnd;
  };
  while (!atEnd()) {
    Property property;
    std::size_t key = qvl::amf0::ReadShortString(data, position, property.name);
    if (key == 0) return false;
    std::size_t value = qvl::amf0::AmfValueSize(data, position + key, &property.value);
    if (value == 0) return false;
    // Both sizes are nonzero here, so every round moves forward and the loop ends at the end mark
    // or at the first unreadable property.
    position += key + value;
    list.push_back(std::move(property));
  }
  out = std::move(list);
  return true;
}

// Where the properties of an Object or ECMA array value start, 0 for other values.
std::size_t ContainerBody(const Bytes& data, std::size_t offset) {
  if (offset >= data.size()) return 0;
  if (data[offset] == qvl::amf0::kObject) return offset + 1;
  // An ECMA array has a 4-byte count after its marker. It is skipped unused, as the end mark
  // closes the list.
  if (data[offset] == qvl::amf0::kEcmaArray && data.size() - offset >= 5) return offset + 5;
  return 0;
}

bool NumberOf(const Bytes& value, double& out) {
  return !value.empty() && value[0] == qvl::amf0::kNumber && qvl::amf0::ReadDouble(value, 1, out) != 0;
}

std::int32_t Truncated(double number) {
  // Out-of-range numbers would be undefined behaviour in the conversion; a stream is outside input.
  if (!(number > -2147483649.0 && number < 2147483648.0)) return 0;
  // The fraction is dropped, 2397.6 giving 2397. NaN fails both comparisons above and has already
  // returned 0.
  return static_cast<std::int32_t>(number);
}

std::vector<double> NumbersOf(const Bytes& value) {
  std::vector<double> numbers;
  std::uint32_t count = 0;
  if (qvl::amf0::ReadU32(value, 1, count) == 0) return numbers;
  // The elements follow the marker byte and the 4-byte count.
  std::size_t position = 5;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t size = qvl::amf0::AmfValueSize(value, position);
    // The count is only an upper limit: a list cut short keeps the numbers read so far.
    if (size == 0) break;
    double number = 0;
    if (value[position] == qvl::amf0::kNumber && qvl::amf0::ReadDouble(value, position + 1, number) != 0) {
      numbers.push_back(number);
    }
    position += size;
  }
  return numbers;
}

}  // namespace

bool parseOnMetaData(const Bytes& body, FLVMetadata& metadata) {
  if (body.empty() || body[0] != qvl::amf0::kString) return false;
  std::string name;
  std::size_t nameSize = qvl::amf0::ReadShortString(body, 1, name);
  if (nameSize == 0 || !EqualsNoCase(name, "onMetaData")) return false;
  // nameSize includes the 2-byte length: for onMetaData it is 12, so the value's marker is at 13
  // and an object's properties start at 14.
  std::size_t start = ContainerBody(body, 1 + nameSize);
  std::vector<Property> properties;
  if (start == 0 || !ReadProperties(body, start, properties)) return false;

  // A name that occurs twice takes its last value. A rate of the wrong type becomes 0, while an
  // absent one keeps what metadata held.
  for (const Property& property : properties) {
    double number = 0;
    if (EqualsNoCase(property.name, "keyframes")) {
      metadata.keyframes.clear();
      parseKeyframes(property.value, metadata);
    } else if (EqualsNoCase(property.name, "encoder")) {
      metadata.encoder.clear();
      if (!property.value.empty() && property.value[0] == qvl::amf0::kString) {
        qvl::amf0::ReadShortString(property.value, 1, metadata.encoder);
      }
    } else if (EqualsNoCase(property.name, "videodatarate")) {
      metadata.videoDataRate = NumberOf(property.value, number) ? Truncated(number) : 0;
    } else if (EqualsNoCase(property.name, "audiodatarate")) {
      metadata.audioDataRate = NumberOf(property.value, number) ? Truncated(number) : 0;
    } else if (EqualsNoCase(property.name, "framerate")) {
      // Scaled before the cut, so 23.976 is kept as 2397 and not as 2300.
      metadata.frameRate = NumberOf(property.value, number) ? Truncated(number * 100) : 0;
    }
  }
  return true;
}

void parseKeyframes(const Bytes& value, FLVMetadata& metadata) {
  std::size_t start = ContainerBody(value, 0);
  std::vector<Property> properties;
  if (start == 0 || !ReadProperties(value, start, properties)) return;
  std::vector<double> positions;
  std::vector<double> times;
  for (const Property& property : properties) {
    if (property.value[0] != qvl::amf0::kStrictArray) continue;
    if (EqualsNoCase(property.name, "filepositions")) positions = NumbersOf(property.value);
    if (EqualsNoCase(property.name, "times")) times = NumbersOf(property.value);
  }
  // Positions and times are paired by index, and the surplus of the longer list is dropped: three
  // positions and two times give two keyframes.
  std::size_t count = std::min(positions.size(), times.size());
  metadata.keyframes.clear();
  for (std::size_t i = 0; i < count; ++i) metadata.keyframes.push_back({positions[i], times[i]});
}

std::int64_t keyframeSeekPosition(const std::vector<FLVKeyframe>& keyframes, std::int64_t time, std::int64_t first,
                                  std::int64_t end) {
  std::int64_t position = -1;
  // Below every valid offset, so a first entry at position 0 can still pass when first is 0.
  double previous = -1;
  for (const FLVKeyframe& entry : keyframes) {
    const double at = entry.filePosition;
    // Entries that fail are passed over without touching previous, so one bad position does not
    // shut out the good ones after it.
    if (!std::isfinite(entry.time) || !std::isfinite(at) || at < static_cast<double>(first) ||
        at >= static_cast<double>(end) || at <= previous) {
      continue;
    }
    previous = at;
    // One usable entry is enough to turn -1 into 0, even if it lies after time; on -1 the splitter
    // estimates a position from the duration instead.
    if (position < 0) position = 0;
    // With keyframes at 0, 5 and 10 s at positions 500, 9000 and 20000, a seek to 7 s (70000000)
    // takes 500, then 9000, and stops at the third. Entries after the first later one are not
    // looked at.
    if (entry.time * 1e7 > static_cast<double>(time)) break;
    position = static_cast<std::int64_t>(at);
  }
  return position;
}

}  // namespace dsp
