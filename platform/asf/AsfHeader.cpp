/*
 * Takes an ASF header object apart into editable parts and builds a header object from them again.
 * Parse walks the children by their stored sizes, sends known ones to a helper each and keeps the
 * others as raw bytes; markers wait until the preroll is known. The helpers share one pattern:
 * read fields in file order, append to the AsfHeader, and report a cut body through the reader's
 * sticky Ok(). Serialize writes modelled parts from the fields and the rest from the raw copies,
 * filling in sizes and counts once they are known.
 */
#include "platform/asf/AsfHeader.h"

#include <array>

#include "platform/asf/AsfGuids.h"
#include "platform/asf/ByteReader.h"
#include "platform/asf/ByteWriter.h"

namespace qvl::asf {
namespace {

// A 16-byte GUID and an 8-byte size. The stored size includes this head, so a size of 24 means an
// empty body.
constexpr std::size_t kObjectHead = 24;
// The order is that of the lengths and texts inside the content description object; parsing and
// writing both index by it.
constexpr std::array<const char16_t*, 5> kContentNames = {u"Title", u"Author", u"Copyright",
                                                           u"Description", u"Rating"};

// Returns false so that a bool parser can report and leave in one statement; error may be null.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Adds the trailing NUL that Attribute::value carries: "Hi" becomes 48 00 69 00 00 00.
std::vector<std::uint8_t> Utf16Value(const std::u16string& s) {
  std::vector<std::uint8_t> v;
  ByteWriter(v).Utf16(s, true);
  return v;
}

// Reverses Utf16Value; at most one trailing NUL is removed, and a value without one is accepted
// too.
std::u16string ValueText(const std::vector<std::uint8_t>& v) {
  ByteReader r(v);
  return r.Utf16(v.size());
}

// Type codes of the content description objects, in AttrType order of the runtime.
AttrType FromEcdType(std::uint16_t t) {
  switch (t) {
    case 0: return AttrType::String;
    case 1: return AttrType::Binary;
    case 2: return AttrType::Bool;
    case 3: return AttrType::Dword;
    case 4: return AttrType::Qword;
    case 5: return AttrType::Word;
    // Code 6, and also any unknown code, which is then written back as 6.
    default: return AttrType::Guid;
  }
}

std::uint16_t ToEcdType(AttrType t) {
  switch (t) {
    case AttrType::String: return 0;
    case AttrType::Binary: return 1;
    case AttrType::Bool: return 2;
    case AttrType::Dword: return 3;
    case AttrType::Qword: return 4;
    case AttrType::Word: return 5;
    case AttrType::Guid: return 6;
  }
  // Reached only by a value outside the enum; it is written as binary.
  return 1;
}

// The metadata object stores BOOL in 2 bytes; the runtime hands out 4.
std::vector<std::uint8_t> WidenBool(std::span<const std::uint8_t> v) {
  // Reads up to four little-endian bytes and normalises them, so 02 00 gives 01 00 00 00 and an
  // empty value gives false.
  std::uint32_t b = 0;
  for (std::size_t i = 0; i < v.size() && i < 4; ++i) b |= static_cast<std::uint32_t>(v[i]) << (8 * i);
  std::vector<std::uint8_t> out;
  ByteWriter(out).U32(b != 0 ? 1 : 0);
  return out;
}

bool IsTrue(const std::vector<std::uint8_t>& v) {
  // Any non-zero byte counts, so the width of the value does not matter.
  for (auto b : v) if (b) return true;
  return false;
}

bool ParseFileProperties(ByteReader& r, FileProperties& f) {
  // The order of these reads is the body's layout. One check at the end is enough because a failed
  // reader stays failed.
  f.fileId = r.ReadGuid();
  f.fileSize = r.U64();
  f.creationDate = r.U64();
  f.packetCount = r.U64();
  f.playDuration = r.U64();
  f.sendDuration = r.U64();
  f.preroll = r.U64();
  f.flags = r.U32();
  f.minPacketSize = r.U32();
  f.maxPacketSize = r.U32();
  f.maxBitrate = r.U32();
  return r.Ok();
}

bool ParseContentDescription(ByteReader& r, AsfHeader& h) {
  std::uint16_t len[5];
  // All five lengths come before the first text, so they are collected first.
  for (auto& l : len) l = r.U16();
  for (int i = 0; i < 5; ++i) {
    auto text = r.Utf16(len[i]);
    // Length 0 means the entry is absent. Length 2, a lone NUL, still gives an attribute with
    // empty text.
    if (len[i] > 0) h.attributes.push_back({0, kContentNames[i], AttrType::String, Utf16Value(text)});
  }
  return r.Ok();
}

bool ParseExtendedContent(ByteReader& r, AsfHeader& h) {
  std::uint16_t count = r.U16();
  // The Ok() test stops a count larger than the data from looping on; the caller then rejects the
  // whole header.
  for (std::uint16_t i = 0; i < count && r.Ok(); ++i) {
    std::uint16_t nameLen = r.U16();
    auto name = r.Utf16(nameLen);
    std::uint16_t type = r.U16();
    std::uint16_t valueLen = r.U16();
    auto value = r.Bytes(valueLen);
    Attribute a{0, name, FromEcdType(type), {value.begin(), value.end()}};
    // Brings the value to the 4-byte 0 or 1 form that Attribute promises.
    if (a.type == AttrType::Bool) a.value = WidenBool(value);
    h.attributes.push_back(std::move(a));
  }
  return r.Ok();
}

bool ParseMetadata(ByteReader& r, AsfHeader& h) {
  std::uint16_t count = r.U16();
  for (std::uint16_t i = 0; i < count && r.Ok(); ++i) {
    r.U16();  // reserved (language index in the library object)
    // An attribute with stream 0 here is written back by Serialize among the content descriptions,
    // not in the metadata object.
    std::uint16_t stream = r.U16();
    std::uint16_t nameLen = r.U16();
    std::uint16_t type = r.U16();
    // 32 bits here, against 16 in the extended content description. Name and value follow only
    // after all the fixed fields.
    std::uint32_t dataLen = r.U32();
    auto name = r.Utf16(nameLen);
    auto value = r.Bytes(dataLen);
    Attribute a{stream, name, FromEcdType(type), {value.begin(), value.end()}};
    if (a.type == AttrType::Bool) a.value = WidenBool(value);
    h.attributes.push_back(std::move(a));
  }
  return r.Ok();
}

bool ParseCodecList(ByteReader& r, AsfHeader& h) {
  r.ReadGuid();
  std::uint32_t count = r.U32();
  for (std::uint32_t i = 0; i < count && r.Ok(); ++i) {
    CodecInfo c;
    c.type = r.U16();
    // Codec text lengths count UTF-16 units, not bytes: a stored 4 reads 8 bytes, three letters
    // and the NUL.
    c.name = r.Utf16(std::size_t{r.U16()} * 2);
    c.description = r.Utf16(std::size_t{r.U16()} * 2);
    // This length is in bytes, so it is not doubled.
    auto info = r.Bytes(r.U16());
    c.info.assign(info.begin(), info.end());
    h.codecs.push_back(std::move(c));
  }
  return r.Ok();
}

bool ParseScripts(ByteReader& r, AsfHeader& h) {
  r.ReadGuid();
  std::uint16_t commands = r.U16();
  std::uint16_t typeCount = r.U16();
  std::vector<std::u16string> types;
  // The table of type names comes first; each command refers to it by index.
  for (std::uint16_t i = 0; i < typeCount && r.Ok(); ++i) types.push_back(r.Utf16(std::size_t{r.U16()} * 2));
  for (std::uint16_t i = 0; i < commands && r.Ok(); ++i) {
    ScriptCommand s;
    // Milliseconds in the file, 100 ns units in memory: 1500 becomes 15000000.
    s.time = std::uint64_t{r.U32()} * 10000;
    std::uint16_t typeIndex = r.U16();
    s.command = r.Utf16(std::size_t{r.U16()} * 2);
    // An index outside the table keeps the command with an empty type.
    if (typeIndex < types.size()) s.type = types[typeIndex];
    h.scripts.push_back(std::move(s));
  }
  return r.Ok();
}

bool ParseMarkers(ByteReader& r, AsfHeader& h) {
  r.ReadGuid();
  std::uint32_t count = r.U32();
  r.U16();
  r.Skip(r.U16());  // the marker object's own name
  // Needs file.preroll already parsed; milliseconds become 100 ns units.
  std::uint64_t prerollTime = h.file.preroll * 10000;
  for (std::uint32_t i = 0; i < count && r.Ok(); ++i) {
    Marker m;
    r.U64();  // offset
    std::uint64_t pres = r.U64();
    // Stored times include the preroll. With a preroll of 3000 ms, 50000000 becomes 20000000, and
    // anything up to 30000000 becomes 0.
    m.time = pres > prerollTime ? pres - prerollTime : 0;
    r.U16();  // entry length
    r.U32();  // send time
    r.U32();  // flags
    m.name = r.Utf16(std::size_t{r.U32()} * 2);
    h.markers.push_back(std::move(m));
  }
  return r.Ok();
}

bool ParseStream(const std::vector<std::uint8_t>& body, AsfHeader& h) {
  ByteReader r(body);
  StreamInfo s;
  s.type = r.ReadGuid();
  r.ReadGuid();
  r.U64();
  r.U32();
  r.U32();
  // The low seven bits are the stream number and the others are flags: 0x8002 is stream 2.
  s.number = r.U16() & 0x7F;
  if (!r.Ok()) return false;
  // The first declaration of a number wins, so FindStream has one entry per stream.
  if (!h.FindStream(s.number)) h.streams.push_back(s);
  return true;
}

bool ParseExtension(ByteReader& r, AsfHeader& h, std::string* error) {
  r.ReadGuid();
  r.U16();
  std::uint32_t size = r.U32();
  auto data = r.Bytes(size);
  if (!r.Ok()) return Fail(error, "header extension is cut");
  ByteReader e(data);
  // A tail shorter than an object head ends the walk and is ignored.
  while (e.Remaining() >= kObjectHead) {
    Guid id = e.ReadGuid();
    std::uint64_t objSize = e.U64();
    // The first test keeps the subtraction from wrapping below zero; comparing the body size
    // avoids an addition that could overflow.
    if (objSize < kObjectHead || objSize - kObjectHead > e.Remaining())
      return Fail(error, "header extension child has a bad size");
    auto body = e.Bytes(objSize - kObjectHead);
    // Metadata becomes attributes and is not kept raw as well, or Serialize would write it twice.
    if (id == ids::kMetadata) {
      ByteReader m(body);
      if (!ParseMetadata(m, h)) return Fail(error, "metadata object is cut");
    } else if (id != ids::kPadding) {
      h.extensionObjects.push_back({id, {body.begin(), body.end()}});
    }
  }
  return true;
}

}  // namespace

// Needs only the first 24 bytes, so a caller can learn how much to collect before Parse. The size
// is returned as stored, not compared with data.
std::uint64_t AsfHeader::HeaderObjectSize(std::span<const std::uint8_t> data) {
  ByteReader r(data);
  Guid id = r.ReadGuid();
  std::uint64_t size = r.U64();
  if (!r.Ok() || id != ids::kHeader) return 0;
  return size;
}

std::optional<AsfHeader> AsfHeader::Parse(std::span<const std::uint8_t> headerObject, std::string* error) {
  ByteReader r(headerObject);
  if (r.ReadGuid() != ids::kHeader) {
    Fail(error, "not an ASF header object");
    return std::nullopt;
  }
  std::uint64_t size = r.U64();
  std::uint32_t count = r.U32();
  r.U8();
  r.U8();
  // 30 is the 24-byte head, the 4-byte child count and two single bytes. Bytes after the stated
  // size are allowed and left unread.
  if (!r.Ok() || size < 30 || size > headerObject.size()) {
    Fail(error, "ASF header object is cut");
    return std::nullopt;
  }
  AsfHeader h;
  bool haveFile = false;
  ByteReader objects(headerObject.subspan(30, size - 30));
  std::vector<RawObject> markerObjects;
  // Walk by size: writers do not agree on what the child count counts.
  (void)count;
  while (objects.Remaining() >= kObjectHead) {
    Guid id = objects.ReadGuid();
    std::uint64_t objSize = objects.U64();
    if (!objects.Ok() || objSize < kObjectHead || objSize - kObjectHead > objects.Remaining()) {
      Fail(error, "ASF header child has a bad size");
      return std::nullopt;
    }
    auto span = objects.Bytes(objSize - kObjectHead);
    // An owned copy, since it may move into a kept list. The reader b views it, so parsing has to
    // come before the move.
    std::vector<std::uint8_t> body(span.begin(), span.end());
    ByteReader b(body);
    bool ok = true;
    if (id == ids::kFileProperties) {
      ok = ParseFileProperties(b, h.file);
      haveFile = ok;
    } else if (id == ids::kContentDescription) {
      ok = ParseContentDescription(b, h);
    } else if (id == ids::kExtendedContentDescription) {
      ok = ParseExtendedContent(b, h);
    } else if (id == ids::kCodecList) {
      ok = ParseCodecList(b, h);
    } else if (id == ids::kScriptCommand) {
      ok = ParseScripts(b, h);
    } else if (id == ids::kMarker) {
      markerObjects.push_back({id, std::move(body)});  // needs the preroll, read last
    } else if (id == ids::kHeaderExtension) {
      // The extension parser sets a more exact error itself, so the general message below is
      // bypassed.
      if (!ParseExtension(b, h, error)) return std::nullopt;
    } else if (id != ids::kPadding) {
      // Stream properties are parsed for lookup and also kept raw. Serialize writes only the raw
      // copy, so a change to streams alone does not reach the output.
      if (id == ids::kStreamProperties) ok = ParseStream(body, h);
      h.profileObjects.push_back({id, std::move(body)});
    }
    if (!ok) {
      Fail(error, "ASF header child is cut");
      return std::nullopt;
    }
  }
  // File properties may come after the marker object, hence the second pass.
  for (auto& m : markerObjects) {
    ByteReader b(m.body);
    if (!ParseMarkers(b, h)) {
      Fail(error, "marker object is cut");
      return std::nullopt;
    }
  }
  // Equal minimum and maximum mean fixed-size packets, which PacketSize() relies on when it
  // returns the maximum.
  if (!haveFile || h.file.maxPacketSize == 0 || h.file.minPacketSize != h.file.maxPacketSize) {
    Fail(error, "ASF header lacks fixed-size file properties");
    return std::nullopt;
  }
  return h;
}

std::uint32_t AsfHeader::MaxObjectSize(std::uint16_t stream) const {
  for (const auto& o : extensionObjects) {
    if (o.id != ids::kExtendedStreamProperties) continue;
    ByteReader r(o.body);
    // Two 8-byte times and six 4-byte fields make 40 bytes.
    r.Skip(40);  // start and end time, bitrates, buffer sizes and fullness
    std::uint32_t size = r.U32();
    r.U32();  // flags
    std::uint16_t number = r.U16() & 0x7F;
    // An object too short to reach its stream number is passed over and the search goes on.
    if (r.Ok() && number == stream) return size;
  }
  return 0;
}

// The pointer goes into streams and is invalid once that vector grows or is destroyed.
const StreamInfo* AsfHeader::FindStream(std::uint16_t number) const {
  for (auto& s : streams)
    if (s.number == number) return &s;
  return nullptr;
}

std::vector<std::uint8_t> AsfHeader::Serialize() const {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  // The offset is kept because the size and the child count can be filled in only after all
  // children are written.
  std::size_t top = w.BeginObject(ids::kHeader);
  w.U32(0);  // child count, patched below
  w.U8(1);
  w.U8(2);
  std::uint32_t children = 0;

  auto raw = [&](const RawObject& o) {
    std::size_t s = w.BeginObject(o.id);
    w.Bytes(o.body);
    w.EndObject(s);
  };

  {
    std::size_t s = w.BeginObject(ids::kFileProperties);
    w.WriteGuid(file.fileId);
    w.U64(file.fileSize);
    w.U64(file.creationDate);
    w.U64(file.packetCount);
    w.U64(file.playDuration);
    w.U64(file.sendDuration);
    w.U64(file.preroll);
    w.U32(file.flags);
    w.U32(file.minPacketSize);
    w.U32(file.maxPacketSize);
    w.U32(file.maxBitrate);
    w.EndObject(s);
    ++children;
  }
  // These go out byte for byte in the order they were read.
  for (auto& o : profileObjects) {
    raw(o);
    ++children;
  }

  // Splits the attributes by destination: a non-zero stream goes to metadata, the rest to one of
  // the two content descriptions.
  std::vector<const Attribute*> content(5, nullptr), extended, metadata;
  for (auto& a : attributes) {
    if (a.stream != 0) {
      metadata.push_back(&a);
      continue;
    }
    // Each fixed slot takes the first string attribute of its name. A second "Title", or one that
    // is not a string, goes to the extended list.
    bool placed = false;
    for (std::size_t i = 0; i < kContentNames.size(); ++i)
      if (!placed && !content[i] && a.name == kContentNames[i] && a.type == AttrType::String) {
        content[i] = &a;
        placed = true;
      }
    if (!placed) extended.push_back(&a);
  }

  {
    std::size_t s = w.BeginObject(ids::kHeaderExtension);
    w.WriteGuid(ids::kHeaderExtensionReserved);
    w.U16(6);
    std::size_t sizePos = w.Size();
    w.U32(0);
    std::size_t dataStart = w.Size();
    for (auto& o : extensionObjects) raw(o);
    if (!metadata.empty()) {
      std::size_t m = w.BeginObject(ids::kMetadata);
      w.U16(static_cast<std::uint16_t>(metadata.size()));
      for (auto* a : metadata) {
        std::vector<std::uint8_t> value = a->value;
        // Metadata holds BOOL in two bytes, so the 4-byte value is narrowed here; the extended
        // description below writes it unchanged.
        if (a->type == AttrType::Bool) value = {static_cast<std::uint8_t>(IsTrue(a->value)), 0};
        w.U16(0);
        w.U16(a->stream);
        w.U16(static_cast<std::uint16_t>((a->name.size() + 1) * 2));
        w.U16(ToEcdType(a->type));
        w.U32(static_cast<std::uint32_t>(value.size()));
        w.Utf16(a->name, true);
        w.Bytes(value);
      }
      w.EndObject(m);
    }
    std::uint32_t dataSize = static_cast<std::uint32_t>(w.Size() - dataStart);
    // Patched by hand because this field has 4 bytes, while PatchU64 would overwrite 8 and reach
    // into the data.
    for (int i = 0; i < 4; ++i) out[sizePos + i] = static_cast<std::uint8_t>(dataSize >> (8 * i));
    w.EndObject(s);
    ++children;
  }

  bool anyContent = false;
  for (auto* a : content) anyContent |= a != nullptr;
  if (anyContent) {
    std::size_t s = w.BeginObject(ids::kContentDescription);
    // Lengths are in bytes with one NUL: "Hi" gives (2 + 1) * 2 = 6. An empty slot gives 0 and
    // writes no text.
    for (auto* a : content) w.U16(a ? static_cast<std::uint16_t>((ValueText(a->value).size() + 1) * 2) : 0);
    for (auto* a : content)
      if (a) w.Utf16(ValueText(a->value), true);
    w.EndObject(s);
    ++children;
  }
  if (!extended.empty()) {
    std::size_t s = w.BeginObject(ids::kExtendedContentDescription);
    w.U16(static_cast<std::uint16_t>(extended.size()));
    for (auto* a : extended) {
      w.U16(static_cast<std::uint16_t>((a->name.size() + 1) * 2));
      w.Utf16(a->name, true);
      w.U16(ToEcdType(a->type));
      w.U16(static_cast<std::uint16_t>(a->value.size()));
      w.Bytes(a->value);
    }
    w.EndObject(s);
    ++children;
  }
  if (!codecs.empty()) {
    std::size_t s = w.BeginObject(ids::kCodecList);
    w.WriteGuid(ids::kCodecListReserved);
    w.U32(static_cast<std::uint32_t>(codecs.size()));
    for (auto& c : codecs) {
      w.U16(c.type);
      w.U16(static_cast<std::uint16_t>(c.name.size() + 1));
      w.Utf16(c.name, true);
      w.U16(static_cast<std::uint16_t>(c.description.size() + 1));
      w.Utf16(c.description, true);
      w.U16(static_cast<std::uint16_t>(c.info.size()));
      w.Bytes(c.info);
    }
    w.EndObject(s);
    ++children;
  }
  if (!scripts.empty()) {
    std::vector<std::u16string> types;
    // Gives the position of a type name, adding it when new: URL, TEXT, URL yield 0, 1, 0.
    auto typeIndex = [&](const std::u16string& t) {
      for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i] == t) return static_cast<std::uint16_t>(i);
      types.push_back(t);
      return static_cast<std::uint16_t>(types.size() - 1);
    };
    std::vector<std::uint16_t> indexes;
    // Runs before anything is written, because the finished type table precedes the commands.
    for (auto& sc : scripts) indexes.push_back(typeIndex(sc.type));
    std::size_t s = w.BeginObject(ids::kScriptCommand);
    w.WriteGuid(ids::kScriptCommandReserved);
    w.U16(static_cast<std::uint16_t>(scripts.size()));
    w.U16(static_cast<std::uint16_t>(types.size()));
    for (auto& t : types) {
      w.U16(static_cast<std::uint16_t>(t.size() + 1));
      w.Utf16(t, true);
    }
    for (std::size_t i = 0; i < scripts.size(); ++i) {
      // Back to milliseconds; a remainder below one millisecond is dropped.
      w.U32(static_cast<std::uint32_t>(scripts[i].time / 10000));
      w.U16(indexes[i]);
      w.U16(static_cast<std::uint16_t>(scripts[i].command.size() + 1));
      w.Utf16(scripts[i].command, true);
    }
    w.EndObject(s);
    ++children;
  }
  if (!markers.empty()) {
    std::size_t s = w.BeginObject(ids::kMarker);
    w.WriteGuid(ids::kMarkerReserved);
    w.U32(static_cast<std::uint32_t>(markers.size()));
    w.U16(0);
    // Length of the marker object's own name: none is written.
    w.U16(0);
    for (auto& m : markers) {
      w.U64(0);
      // Puts back the preroll that ParseMarkers took off, using the current file.preroll.
      w.U64(m.time + file.preroll * 10000);
      // Counts what follows in the entry: three 4-byte fields, then the name. "ab" gives 12 + 6 =
      // 18.
      w.U16(static_cast<std::uint16_t>(12 + (m.name.size() + 1) * 2));
      w.U32(0);
      w.U32(0);
      w.U32(static_cast<std::uint32_t>(m.name.size() + 1));
      w.Utf16(m.name, true);
    }
    w.EndObject(s);
    ++children;
  }
  // The child count sits right after the 24-byte head.
  for (int i = 0; i < 4; ++i) out[top + 24 + i] = static_cast<std::uint8_t>(children >> (8 * i));
  // Closed last, since the size is measured up to the current end of the output.
  w.EndObject(top);
  return out;
}

}  // namespace qvl::asf
