/*
 * Builds the media types that pins agree on, tests a type against a partial one and turns subtypes
 * into text. Each factory starts from a default MediaType and sets only the fields its kind uses.
 * The rest keep their defaults, so they cannot upset the memberwise comparison of two types.
 */
#include "platform/media/MediaType.h"

#include <cctype>
#include <cstdio>

namespace qvl::media {

namespace {
std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}
}  // namespace

// The test is one-way: a None field here accepts anything, but a None field in other fails against
// a set one here. Sizes, rates and extra data are not compared.
bool MediaType::Allows(const MediaType& other) const {
  if (major != MajorType::None && major != other.major) return false;
  if (sub != subtype::kNone && sub != other.sub) return false;
  if (format != FormatType::None && format != other.format) return false;
  return true;
}

MediaType MediaType::Stream() {
  MediaType t;
  t.major = MajorType::Stream;
  t.fixedSizeSamples = true;
  t.sampleSize = 1;
  return t;
}

MediaType MediaType::Pcm(std::uint32_t sampleRate, std::uint16_t channels) {
  MediaType t;
  t.major = MajorType::Audio;
  t.sub = subtype::kPcm;
  t.format = FormatType::WaveFormatEx;
  t.fixedSizeSamples = true;
  t.audio.formatTag = 1;
  t.audio.channels = channels;
  t.audio.sampleRate = sampleRate;
  t.audio.bitsPerSample = 16;
  // Two bytes per 16-bit sample: stereo at 44100 Hz gives a block of 4 bytes and 176400 bytes per
  // second.
  t.audio.blockAlign = static_cast<std::uint16_t>(channels * 2);
  t.audio.avgBytesPerSec = sampleRate * t.audio.blockAlign;
  t.sampleSize = t.audio.blockAlign;
  return t;
}

MediaType MediaType::RawVideo(int width, int height, int pixelFormat) {
  MediaType t;
  t.major = MajorType::Video;
  t.sub = subtype::kRawVideo;
  t.format = FormatType::VideoInfo;
  t.video.width = width;
  t.video.height = height;
  t.video.compression = subtype::kRawVideo;
  t.video.pixelFormat = pixelFormat;
  return t;
}

std::string SubtypeName(std::uint32_t sub) {
  if (sub > 0xFFFF) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
      // Lowest byte first, as FourCC packs them: 0x31435641 reads "AVC1". One unprintable byte
      // turns the whole name into hexadecimal.
      const char c = static_cast<char>((sub >> (8 * i)) & 0xFF);
      if (std::isprint(static_cast<unsigned char>(c)) == 0) return Hex(sub, 8);
      name += c;
    }
    return name;
  }
  return Hex(sub, 4);
}

}  // namespace qvl::media
