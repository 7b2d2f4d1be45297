#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/DecoderInfo.h"
#include "platform/media/MediaType.h"

namespace qvl::media {

class Filter;

// The decoders libavcodec offers for the media types the engine meets (FLV's H.264, H.263, VP6,
// AAC, MP3, Nellymoser, ADPCM and PCM; Windows Media's video and audio), with stable ids.
class DecoderCatalogue {
 public:
  // The decoders this FFmpeg build has, in the order the graph tries them.
  static std::shared_ptr<const DecoderCatalogue> System();
  explicit DecoderCatalogue(std::vector<DecoderInfo> entries);

  const std::vector<DecoderInfo>& Entries() const { return entries_; }
  std::optional<DecoderInfo> Find(const std::string& id) const;  // ids compared without case
  std::optional<DecoderInfo> FindByName(const std::string& name) const;
  // Those whose input takes the type.
  std::vector<DecoderInfo> Candidates(const MediaType& type) const;
  // A new decoder filter; null for an entry this build cannot open.
  std::shared_ptr<Filter> Create(const DecoderInfo& info) const;
  std::shared_ptr<Filter> Create(const std::string& id) const;

  // The stable id of a libavcodec decoder name.
  static std::string IdForName(const std::string& name);

 private:
  std::vector<DecoderInfo> entries_;
};

}  // namespace qvl::media
