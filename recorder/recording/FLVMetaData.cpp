/*
 * Checks the onMetaData body of an FLV stream, keeps a trimmed copy of the first acceptable one
 * and later builds from it a longer body that ends with a keyframe index. TakeOnMetaData has to
 * accept a body first; until then RebuildKeyframeIndex returns false. The index grows the body by
 * at most kPadSize, so the result fits where the original body and its pad were written.
 */
#include "recorder/recording/FLVMetaData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace qvl::recording {

namespace {

bool EqualsNoCase(const std::string& a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Rates come from the broadcaster: negative or NaN counts as none, huge ones are capped.
std::int64_t RateOf(double value) {
  // The negated test also catches NaN, for which value > 0 is false.
  if (!(value > 0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::int64_t>(static_cast<std::uint32_t>(value));
}

std::int32_t ClampRate(std::int64_t sum) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void CFLVMetaData::Reset() {
  stored_.clear();
  maxEntries_ = 0;
  taken_ = false;
  padSize_ = 0;
  videoDataRate_ = 0;
  audioDataRate_ = 0;
}

bool CFLVMetaData::TakeOnMetaData(const amf0::Bytes& data) {
  if (taken_) return false;
  // The parser trims and edits its argument, so it works on a copy and the caller's tag stays as
  // received. The data rates are updated even when the body is then refused for its keyframes or
  // its size.
  amf0::Bytes copy = data;
  if (!ParseOnMetaData(copy)) return false;
  if (data.size() > kMaxPaddableBody) return false;
  stored_ = std::move(copy);
  maxEntries_ = kMaxEntries;
  taken_ = true;
  padSize_ = kPadSize;
  return true;
}

bool CFLVMetaData::ParseOnMetaData(amf0::Bytes& v) {
  std::uint8_t marker = 0;
  if (amf0::ReadByte(v, 0, marker) == 0 || marker != amf0::kString) return false;
  std::string name;
  std::size_t nameSize = amf0::ReadShortString(v, 1, name);
  if (nameSize == 0 || !EqualsNoCase(name, "onMetaData")) return false;
  std::uint8_t valueMarker = 0;
  if (amf0::ReadByte(v, 1 + nameSize, valueMarker) == 0) return false;
  const std::size_t content = 2 + nameSize;

  std::uint32_t properties = 0;
  bool hasKeyframes = false;
  std::int64_t video = 0;
  std::int64_t audio = 0;
  auto visit = [&](const std::string& key, std::uint8_t valueType, double number) {
    ++properties;
    if (EqualsNoCase(key, "keyframes")) hasKeyframes = true;
    if (valueType != amf0::kNumber) return;
    if (EqualsNoCase(key, "videodatarate")) video += RateOf(number);
    if (EqualsNoCase(key, "audiodatarate")) audio += RateOf(number);
  };

  std::size_t length = 0;
  if (valueMarker == amf0::kObject) {
    length = amf0::PropertyListSize(v, content, 1, visit);
    if (length == 0) return false;
  } else if (valueMarker == amf0::kEcmaArray) {
    if (content > v.size() || v.size() - content < 4) return false;
    std::size_t list = amf0::PropertyListSize(v, content + 4, 1, visit);
    if (list == 0) return false;
    length = 4 + list;
  } else {
    return false;
  }

  videoDataRate_ = ClampRate(video);
  audioDataRate_ = ClampRate(audio);
  if (hasKeyframes) return false;

  // The kept body must end with its property list, because RebuildKeyframeIndex cuts the last
  // three bytes as the end marker.
  if (v.size() > content + length) v.resize(content + length);
  if (valueMarker == amf0::kEcmaArray) {
    // The count is taken from the properties visited, not from the declared one, plus one for the
    // keyframes property added later: 12 visited give 13.
    const std::uint32_t count = properties + 1;
    for (int i = 0; i < 4; ++i) v[content + i] = static_cast<std::uint8_t>(count >> (24 - 8 * i));
  }
  return true;
}

bool CFLVMetaData::RebuildKeyframeIndex(const KeyframeList& keyframes, amf0::Bytes& out) const {
  if (!taken_ || maxEntries_ == 0 || keyframes.empty() || stored_.size() < 3) return false;
  const std::size_t k = keyframes.size();
  const std::size_t m = maxEntries_;
  const std::size_t n = std::min(m, k);

  std::vector<std::size_t> selected;
  selected.reserve(n);
  // Above 999 keyframes the first is taken by itself and 999 more are spread evenly up to the
  // last. For 2500, spread is 2 and rest 502: i = 1 gives index 2, i = 502 gives 1505, i = 503
  // gives 1507, i = 999 gives 2499. With 5 keyframes spread is 0 and the indexes are 0 to 4.
  if (k > m - 1) selected.push_back(0);
  const std::size_t spread = k / (m - 1);
  const std::size_t rest = k % (m - 1);
  for (std::size_t i = 1; i <= std::min(k, m - 1); ++i) {
    selected.push_back(std::min(rest, i) + i * spread - 1);
  }

  // Without its end marker the property list is open again. The code below adds 50 bytes plus 18
  // per entry, so 1000 entries grow the body by 18050 - 3 = 18047, which is kPadSize.
  out.assign(stored_.begin(), stored_.end() - 3);
  out.reserve(out.size() + 50 + 18 * n);
  amf0::WriteKey(out, "keyframes");
  amf0::WriteMarker(out, amf0::kObject);
  amf0::WriteKey(out, "filepositions");
  amf0::WriteMarker(out, amf0::kStrictArray);
  amf0::WriteU32(out, static_cast<std::uint32_t>(n));
  for (std::size_t index : selected) {
    amf0::WriteMarker(out, amf0::kNumber);
    amf0::WriteDouble(out, keyframes[index].first);
  }
  amf0::WriteKey(out, "times");
  amf0::WriteMarker(out, amf0::kStrictArray);
  amf0::WriteU32(out, static_cast<std::uint32_t>(n));
  for (std::size_t index : selected) {
    amf0::WriteMarker(out, amf0::kNumber);
    amf0::WriteDouble(out, keyframes[index].second);
  }
  // The first end marker closes the keyframes object, the second the outer list.
  for (int i = 0; i < 2; ++i) {
    amf0::WriteU16(out, 0);
    amf0::WriteMarker(out, amf0::kObjectEnd);
  }
  return true;
}

}  // namespace qvl::recording
