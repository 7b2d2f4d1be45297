/*
 * Declares a pass-through filter that a test puts between a source and a sink: samples arrive
 * through Receive on its one input pin, and its one output pin carries the other media type.
 */
#pragma once

#include <atomic>

#include "platform/media/Filter.h"

namespace qvl::media::test {

// Takes one type and delivers the same samples as another, as a decoder would.
class TestTransform : public Filter {
 public:
  TestTransform(MediaType in, MediaType out);

  InputPin& Input() { return *input_; }
  OutputPin& Output() { return *output_; }
  int Passed() const { return passed_.load(); }

  std::vector<MediaType> PinMediaTypes(const Pin& pin) const override;
  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;
  HResult Receive(InputPin& pin, const SamplePtr& sample) override;
  HResult EndOfStream(InputPin& pin) override;
  HResult BeginFlush(InputPin& pin) override;
  HResult EndFlush(InputPin& pin) override;
  HResult NewSegment(InputPin& pin, RefTime start, RefTime stop, double rate) override;

 private:
  MediaType in_, out_;
  // Input() and Output() dereference these pointers unchecked, so both must be set before either
  // is called.
  InputPin* input_ = nullptr;
  OutputPin* output_ = nullptr;
  // Atomic, so a test can read the count while another thread delivers samples.
  std::atomic<int> passed_{0};
};

}  // namespace qvl::media::test
