/*
 * Serves reads and edits of one AsfHeader held in memory, with every method defined here that
 * touches it running under mutex_. Getters copy their result out, so a caller holds no reference
 * into header_. AttributesOf joins values computed from the file properties with the stored
 * attributes, and the three attribute getters all work on that joined list. SetAttribute and the
 * Add methods check locked_ before they change anything.
 */
#include "platform/asf/HeaderInfo.h"

#include <algorithm>
#include <array>

#include "platform/asf/ByteWriter.h"

namespace qvl::asf {
namespace {

constexpr std::array<const char16_t*, 6> kReadOnly = {u"Duration", u"Bitrate", u"Seekable",
                                                      u"Broadcast", u"FileSize", u"HasIndex"};

// The value must come out in the size FitsType demands: 8 bytes for Qword, 4 for Dword and Bool.
Attribute Derived(const char16_t* name, AttrType type, std::uint64_t v) {
  Attribute a{0, name, type, {}};
  ByteWriter w(a.value);
  if (type == AttrType::Qword) w.U64(v);
  else w.U32(static_cast<std::uint32_t>(v));
  return a;
}

// Bool takes four bytes, not one. A String holds 16-bit units, so an odd byte count is refused,
// while an empty String or Binary passes.
bool FitsType(AttrType type, std::size_t size) {
  switch (type) {
    case AttrType::Dword:
    case AttrType::Bool: return size == 4;
    case AttrType::Qword: return size == 8;
    case AttrType::Word: return size == 2;
    case AttrType::Guid: return size == 16;
    case AttrType::String: return size % 2 == 0;
    case AttrType::Binary: return true;
  }
  return false;
}

}  // namespace

// The caller must already hold mutex_. For stream 0 the four computed attributes take indexes 0 to
// 3 and the stored ones follow from 4.
std::vector<Attribute> HeaderInfo::AttributesOf(std::uint16_t stream) const {
  std::vector<Attribute> out;
  if (stream == 0) {
    const auto& f = header_.file;
    // Preroll is in milliseconds and playDuration in 100 ns units. A preroll of 3000 gives
    // 30,000,000, so a playDuration of 50,000,000 yields 20,000,000; one shorter than the preroll
    // yields 0 instead of wrapping round.
    std::uint64_t prerollTime = f.preroll * 10000;
    out.push_back(Derived(u"Duration", AttrType::Qword, f.playDuration > prerollTime ? f.playDuration - prerollTime : 0));
    out.push_back(Derived(u"Bitrate", AttrType::Dword, f.maxBitrate));
    out.push_back(Derived(u"Seekable", AttrType::Bool, (f.flags & kSeekableFlag) ? 1 : 0));
    out.push_back(Derived(u"Broadcast", AttrType::Bool, (f.flags & kBroadcastFlag) ? 1 : 0));
  }
  for (auto& a : header_.attributes)
    if (a.stream == stream) out.push_back(a);
  return out;
}

std::uint16_t HeaderInfo::GetAttributeCount(std::uint16_t stream) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint16_t>(AttributesOf(stream).size());
}

HResult HeaderInfo::GetAttributeByIndex(std::uint16_t stream, std::uint16_t index, Attribute& out) const {
  std::lock_guard lock(mutex_);
  auto all = AttributesOf(stream);
  if (index >= all.size()) return kInvalidArg;
  out = all[index];
  return kOk;
}

HResult HeaderInfo::GetAttributeByName(std::uint16_t stream, const std::u16string& name, Attribute& out) const {
  std::lock_guard lock(mutex_);
  // The first match wins, so for stream 0 a computed value hides a stored attribute of the same
  // name.
  for (auto& a : AttributesOf(stream))
    if (a.name == name) {
      out = a;
      return kOk;
    }
  return kNotFound;
}

HResult HeaderInfo::SetAttribute(std::uint16_t stream, const std::u16string& name, AttrType type,
                                 std::span<const std::uint8_t> value) {
  std::lock_guard lock(mutex_);
  if (locked_) return kInvalidState;
  if (name.empty() || !FitsType(type, value.size())) return kInvalidArg;
  if (std::find(kReadOnly.begin(), kReadOnly.end(), name) != kReadOnly.end()) return kInvalidArg;
  // Stream 0 means the file as a whole, so it needs no stream entry.
  if (stream != 0 && !header_.FindStream(stream)) return kInvalidArg;
  Attribute a{stream, name, type, {value.begin(), value.end()}};
  for (auto& old : header_.attributes)
    if (old.stream == stream && old.name == name) {
      // Overwriting in place keeps the attribute's index.
      old = std::move(a);
      return kOk;
    }
  header_.attributes.push_back(std::move(a));
  return kOk;
}

std::uint16_t HeaderInfo::GetMarkerCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint16_t>(header_.markers.size());
}

HResult HeaderInfo::GetMarker(std::uint16_t index, Marker& out) const {
  std::lock_guard lock(mutex_);
  if (index >= header_.markers.size()) return kInvalidArg;
  out = header_.markers[index];
  return kOk;
}

HResult HeaderInfo::AddMarker(const std::u16string& name, std::uint64_t time) {
  std::lock_guard lock(mutex_);
  if (locked_) return kInvalidState;
  auto& m = header_.markers;
  // upper_bound relies on the markers being sorted already and puts equal times after existing
  // ones: adding 20 to 10, 20, 30 inserts at index 2 and moves 30 to index 3.
  auto at = std::upper_bound(m.begin(), m.end(), time, [](std::uint64_t t, const Marker& x) { return t < x.time; });
  m.insert(at, Marker{name, time});
  return kOk;
}

std::uint16_t HeaderInfo::GetScriptCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint16_t>(header_.scripts.size());
}

HResult HeaderInfo::GetScript(std::uint16_t index, ScriptCommand& out) const {
  std::lock_guard lock(mutex_);
  if (index >= header_.scripts.size()) return kInvalidArg;
  out = header_.scripts[index];
  return kOk;
}

HResult HeaderInfo::AddScript(const std::u16string& type, const std::u16string& command, std::uint64_t time) {
  std::lock_guard lock(mutex_);
  if (locked_) return kInvalidState;
  if (type.empty()) return kInvalidArg;
  // Commands stay in the order they were added, whatever their time.
  header_.scripts.push_back({type, command, time});
  return kOk;
}

std::uint32_t HeaderInfo::GetCodecInfoCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint32_t>(header_.codecs.size());
}

HResult HeaderInfo::GetCodecInfo(std::uint32_t index, CodecInfo& out) const {
  std::lock_guard lock(mutex_);
  if (index >= header_.codecs.size()) return kInvalidArg;
  out = header_.codecs[index];
  return kOk;
}

HResult HeaderInfo::AddCodecInfo(const CodecInfo& info) {
  std::lock_guard lock(mutex_);
  if (locked_) return kInvalidState;
  header_.codecs.push_back(info);
  return kOk;
}

// The copy lets MetadataEditor::Flush serialize a consistent header while other threads go on
// editing.
AsfHeader HeaderInfo::Snapshot() const {
  std::lock_guard lock(mutex_);
  return header_;
}

void HeaderInfo::Replace(AsfHeader header) {
  std::lock_guard lock(mutex_);
  header_ = std::move(header);
}

void HeaderInfo::Lock() {
  std::lock_guard lock(mutex_);
  locked_ = true;
}

}  // namespace qvl::asf
