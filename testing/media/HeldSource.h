#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/Filter.h"

namespace qvl::testing {

// Bytes held in memory behind a source filter's pull-mode reader, for a splitter to read: as a
// file (its length known, every byte there) or as a live input (the whole length unknown,
// everything available, and the end of the download once the reader has taken all but the
// last 15 bytes, as the memory source tells it).
class HeldSource : public media::Filter {
 public:
  enum class Form { File, Live };
  HeldSource(std::vector<std::uint8_t> bytes, Form form);
  // A live input whose bytes arrive as it is read: first bytes there at once, then step more
  // each time the reader is asked for its length; what has been read cannot be read again, as
  // the memory source drops it once the splitter is connected.
  HeldSource(std::vector<std::uint8_t> bytes, std::size_t first, std::size_t step);
  // Of such a live input: the bytes up to this many have arrived (a relay passing them on
  // when its test says so, with step 0).
  void Arrive(std::size_t bytes);

  media::OutputPin& Output() { return *output_; }
  std::vector<media::MediaType> PinMediaTypes(const media::Pin& pin) const override;
  media::HResult CheckMediaType(const media::Pin& pin, const media::MediaType& type) const override;
  std::shared_ptr<media::AsyncReader> GetAsyncReader(const media::OutputPin& pin) const override;

 private:
  media::OutputPin* output_;
  std::shared_ptr<media::AsyncReader> reader_;
};

}  // namespace qvl::testing
