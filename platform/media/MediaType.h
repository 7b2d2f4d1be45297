#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/Result.h"

namespace qvl::media {

// What a pin carries. The Windows layer named these by GUIDs; here the major type is a small
// enumeration and the subtype a FourCC (or a WAVE format tag), as its FourCC GUIDs held them.
enum class MajorType { None, Stream, Video, Audio };

enum class FormatType { None, WaveFormatEx, VideoInfo, VideoInfo2, Mpeg2Video };

constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24);
}

namespace subtype {
inline constexpr std::uint32_t kNone = 0;
// Compressed video.
inline constexpr std::uint32_t kAvc1 = FourCC('A', 'V', 'C', '1');  // length-prefixed NAL units
inline constexpr std::uint32_t kH264 = FourCC('H', '2', '6', '4');  // Annex B start codes
inline constexpr std::uint32_t kFlv1 = FourCC('F', 'L', 'V', '1');  // Sorenson H.263
inline constexpr std::uint32_t kFlv4 = FourCC('F', 'L', 'V', '4');  // VP6 as FLV carries it
inline constexpr std::uint32_t kVp6a = FourCC('V', 'P', '6', 'A');  // VP6 with alpha
inline constexpr std::uint32_t kWmv1 = FourCC('W', 'M', 'V', '1');
inline constexpr std::uint32_t kWmv2 = FourCC('W', 'M', 'V', '2');
inline constexpr std::uint32_t kWmv3 = FourCC('W', 'M', 'V', '3');
inline constexpr std::uint32_t kWvc1 = FourCC('W', 'V', 'C', '1');
// Compressed audio (WAVE format tags where one exists).
inline constexpr std::uint32_t kPcm = 0x0001;
inline constexpr std::uint32_t kMp3 = 0x0055;
inline constexpr std::uint32_t kAacRaw = 0x00FF;  // raw AAC frames, AudioSpecificConfig as extra data
inline constexpr std::uint32_t kWma1 = 0x0160;
inline constexpr std::uint32_t kWma2 = 0x0161;
inline constexpr std::uint32_t kWmaPro = 0x0162;
inline constexpr std::uint32_t kAswf = FourCC('A', 'S', 'W', 'F');  // FLV's ADPCM
inline constexpr std::uint32_t kNell = FourCC('N', 'E', 'L', 'L');  // Nellymoser
// Decoded output: frames in a VideoFrame, PCM as interleaved signed 16-bit samples.
inline constexpr std::uint32_t kRawVideo = FourCC('F', 'R', 'M', 'E');
// Any other codec libavcodec knows, by its AVCodecID (what the container splitter hands on for
// codecs that have no Windows tag here).
inline constexpr std::uint32_t kCodecBase = 0xAF000000u;
constexpr std::uint32_t ForCodec(int codecId) { return kCodecBase | (static_cast<std::uint32_t>(codecId) & 0xFFFFFFu); }
constexpr bool IsCodec(std::uint32_t sub) { return (sub & 0xFF000000u) == kCodecBase; }
constexpr int CodecOf(std::uint32_t sub) { return static_cast<int>(sub & 0xFFFFFFu); }
}  // namespace subtype

// The WAVEFORMATEX fields the engine reads and writes.
struct AudioInfo {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t avgBytesPerSec = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  friend bool operator==(const AudioInfo&, const AudioInfo&) = default;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The VIDEOINFOHEADER(2) and MPEG2VIDEOINFO fields the engine reads and writes.
struct VideoInfo {
  int width = 0;
  int height = 0;
  std::uint32_t compression = 0;
  std::uint16_t bitCount = 0;
  RefTime avgTimePerFrame = 0;
  Rect source;  // empty: the whole frame
  Rect target;
  int aspectX = 0, aspectY = 0;  // picture aspect ratio (VideoInfo2)
  std::uint32_t profile = 0, level = 0;
  std::uint32_t flags = 0;  // MPEG2VIDEOINFO: the NAL length size for AVC
  int pixelFormat = -1;     // raw frames: the AVPixelFormat; -1 when unknown
  friend bool operator==(const VideoInfo&, const VideoInfo&) = default;
};

struct MediaType {
  MajorType major = MajorType::None;
  std::uint32_t sub = subtype::kNone;
  FormatType format = FormatType::None;
  bool fixedSizeSamples = false;
  std::uint32_t sampleSize = 0;
  AudioInfo audio;
  VideoInfo video;
  // The format block's trailing bytes: AudioSpecificConfig, AVC parameter sets, codec private data.
  std::vector<std::uint8_t> extra;

  // A type with both major type and subtype set; a partial one only constrains what it sets.
  bool IsFullySpecified() const { return major != MajorType::None && sub != subtype::kNone; }
  // Whether this (possibly partial) type allows other.
  bool Allows(const MediaType& other) const;
  friend bool operator==(const MediaType&, const MediaType&) = default;

  static MediaType Stream();
  static MediaType Pcm(std::uint32_t sampleRate, std::uint16_t channels);
  static MediaType RawVideo(int width, int height, int pixelFormat);
};

// "AVC1", or the tag in hexadecimal, for logs and catalogues.
std::string SubtypeName(std::uint32_t sub);

}  // namespace qvl::media
