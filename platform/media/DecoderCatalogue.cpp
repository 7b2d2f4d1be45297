/*
 * Matches media types to libavcodec decoders and makes decoder filters from the match. System goes
 * through a fixed table once, keeps the codecs that the libavcodec in use can decode, and gives
 * each an id derived from its decoder's name. Candidates answers from the entries and asks
 * libavcodec directly only when none fits, while Create turns an entry, or an id looked up through
 * Find, into a filter.
 */
#include "platform/media/DecoderCatalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "platform/media/DecoderFilter.h"

namespace qvl::media {

namespace {

struct Mapping {
  AVCodecID codec;
  MajorType major;
  std::vector<std::uint32_t> subtypes;
  // 0 accepts any sample size; another value limits the row to that size.
  std::uint16_t bitsPerSample = 0;
};

const std::vector<Mapping>& Mappings() {
  static const std::vector<Mapping> table = {
      {AV_CODEC_ID_H264, MajorType::Video, {subtype::kAvc1, subtype::kH264}},
      {AV_CODEC_ID_FLV1, MajorType::Video, {subtype::kFlv1}},
      {AV_CODEC_ID_VP6F, MajorType::Video, {subtype::kFlv4}},
      {AV_CODEC_ID_VP6A, MajorType::Video, {subtype::kVp6a}},
      {AV_CODEC_ID_WMV1, MajorType::Video, {subtype::kWmv1}},
      {AV_CODEC_ID_WMV2, MajorType::Video, {subtype::kWmv2}},
      {AV_CODEC_ID_WMV3, MajorType::Video, {subtype::kWmv3}},
      {AV_CODEC_ID_VC1, MajorType::Video, {subtype::kWvc1}},
      {AV_CODEC_ID_AAC, MajorType::Audio, {subtype::kAacRaw}},
      {AV_CODEC_ID_MP3, MajorType::Audio, {subtype::kMp3}},
      {AV_CODEC_ID_NELLYMOSER, MajorType::Audio, {subtype::kNell}},
      {AV_CODEC_ID_ADPCM_SWF, MajorType::Audio, {subtype::kAswf}},
      {AV_CODEC_ID_WMAV1, MajorType::Audio, {subtype::kWma1}},
      {AV_CODEC_ID_WMAV2, MajorType::Audio, {subtype::kWma2}},
      {AV_CODEC_ID_WMAPRO, MajorType::Audio, {subtype::kWmaPro}},
      // 16-bit PCM goes to the renderer as it is; 8-bit (unsigned, as FLV carries it) is widened.
      {AV_CODEC_ID_PCM_U8, MajorType::Audio, {subtype::kPcm}, 8},
  };
  return table;
}

// 64-bit FNV-1a with the start value left to the caller. Bytes are read as unsigned, since a
// negative char would be sign-extended and flip the upper bits of the hash too.
std::uint64_t Fnv1a(const std::string& text, std::uint64_t basis) {
  std::uint64_t hash = basis;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

bool SameId(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. The
  // casts are needed as toupper is undefined for negative values other than EOF.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool DecoderInfo::Takes(const MediaType& type) const {
  if (type.major != major) return false;
  if (std::find(subtypes.begin(), subtypes.end(), type.sub) == subtypes.end()) return false;
  // With 8 in the entry, 8-bit PCM is taken and 16-bit PCM refused.
  return bitsPerSample == 0 || type.audio.bitsPerSample == bitsPerSample;
}

// The same name gives the same id in every run. The upper 48 bits of one hash fill the three
// middle groups, and the lower 48 bits of a second, started from another basis, the last. For the
// name "a" the first hash is AF63DC4C8601EC8C, so the middle reads AF63-DC4C-8601. The 38
// characters and the terminator fit into text.
std::string DecoderCatalogue::IdForName(const std::string& name) {
  const std::uint64_t a = Fnv1a(name, 0xCBF29CE484222325ull);
  const std::uint64_t b = Fnv1a(name, 0x84222325CBF29CE4ull);
  char text[40];
  std::snprintf(text, sizeof text, "{5156DEC0-%04X-%04X-%04X-%012llX}", static_cast<unsigned>((a >> 48) & 0xFFFF),
                static_cast<unsigned>((a >> 32) & 0xFFFF), static_cast<unsigned>((a >> 16) & 0xFFFF),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return text;
}

std::shared_ptr<const DecoderCatalogue> DecoderCatalogue::System() {
  static const std::shared_ptr<const DecoderCatalogue> system = [] {
    std::vector<DecoderInfo> entries;
    for (const Mapping& m : Mappings()) {
      const AVCodec* codec = avcodec_find_decoder(m.codec);
      if (codec == nullptr) continue;
      DecoderInfo info;
      // The decoder's own name, which may differ from the codec's; Create looks the decoder up by
      // it.
      info.name = codec->name;
      info.id = IdForName(info.name);
      const std::string label = codec->long_name ? codec->long_name : codec->name;
      info.friendlyName = "FFmpeg " + label;
      info.major = m.major;
      info.subtypes = m.subtypes;
      info.codecId = m.codec;
      info.bitsPerSample = m.bitsPerSample;
      entries.push_back(std::move(info));
    }
    return std::make_shared<const DecoderCatalogue>(std::move(entries));
  }();
  return system;
}

DecoderCatalogue::DecoderCatalogue(std::vector<DecoderInfo> entries) : entries_(std::move(entries)) {}

std::optional<DecoderInfo> DecoderCatalogue::Find(const std::string& id) const {
  for (const auto& info : entries_) {
    if (SameId(info.id, id)) return info;
  }
  return std::nullopt;
}

std::optional<DecoderInfo> DecoderCatalogue::FindByName(const std::string& name) const {
  for (const auto& info : entries_) {
    // Unlike ids, names must match in case.
    if (info.name == name) return info;
  }
  return std::nullopt;
}

std::vector<DecoderInfo> DecoderCatalogue::Candidates(const MediaType& type) const {
  std::vector<DecoderInfo> found;
  for (const auto& info : entries_) {
    if (info.Takes(type)) found.push_back(info);
  }
  if (found.empty() && subtype::IsCodec(type.sub) && type.major != MajorType::None) {
    // A codec named by its id: whatever decoder libavcodec has for it.
    if (const AVCodec* codec = avcodec_find_decoder(static_cast<AVCodecID>(subtype::CodecOf(type.sub)))) {
      const AVMediaType kind = avcodec_get_type(codec->id);
      // The codec's kind must agree with the major type: an audio codec's id under a video type
      // yields nothing.
      if ((kind == AVMEDIA_TYPE_VIDEO && type.major == MajorType::Video) ||
          (kind == AVMEDIA_TYPE_AUDIO && type.major == MajorType::Audio)) {
        // Made for this call and not added to entries_, so pass the info itself to Create; Find
        // knows its id only if an entry bears the same decoder name.
        DecoderInfo info;
        info.name = codec->name;
        info.id = IdForName(info.name);
        info.friendlyName = std::string("FFmpeg ") + (codec->long_name ? codec->long_name : codec->name);
        info.major = type.major;
        info.subtypes = {type.sub};
        info.codecId = codec->id;
        found.push_back(std::move(info));
      }
    }
  }
  return found;
}

// Null when libavcodec has no decoder of that name; the id plays no part here.
std::shared_ptr<Filter> DecoderCatalogue::Create(const DecoderInfo& info) const {
  if (avcodec_find_decoder_by_name(info.name.c_str()) == nullptr) return nullptr;
  return std::make_shared<DecoderFilter>(info);
}

std::shared_ptr<Filter> DecoderCatalogue::Create(const std::string& id) const {
  auto info = Find(id);
  return info ? Create(*info) : nullptr;
}

}  // namespace qvl::media
