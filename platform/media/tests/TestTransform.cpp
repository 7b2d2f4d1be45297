/*
 * Passes samples through unchanged in content while presenting a different type on its output.
 * Everything runs on the upstream caller's thread, so a block or refusal downstream reaches the
 * source directly, and flushes, segments and the end of stream are simply forwarded.
 */
#include "platform/media/tests/TestTransform.h"

namespace qvl::media::test {

TestTransform::TestTransform(MediaType in, MediaType out)
    : Filter("TestTransform"), in_(std::move(in)), out_(std::move(out)) {
  input_ = &AddInputPin("In");
  output_ = &AddOutputPin("Out");
}

std::vector<MediaType> TestTransform::PinMediaTypes(const Pin& pin) const {
  return {&pin == input_ ? in_ : out_};
}

HResult TestTransform::CheckMediaType(const Pin& pin, const MediaType& type) const {
  return type == (&pin == input_ ? in_ : out_) ? kOk : kInvalidMediaType;
}

HResult TestTransform::Receive(InputPin& pin, const SamplePtr& sample) {
  (void)pin;
  SamplePtr copy;
  HResult hr = kTimeout;
  // The short timeout lets the loop notice a stop or flush while downstream holds all the buffers.
  while (hr == kTimeout && State() != FilterState::Stopped && !input_->IsFlushing()) {
    hr = output_->GetDeliveryBuffer(copy, std::chrono::milliseconds(50));
  }
  // A flush is answered with kFalse whatever the buffer request returned.
  if (hr != kOk) return input_->IsFlushing() ? kFalse : hr;
  copy->Assign(sample->Data(), sample->ActualLength());
  RefTime start = 0, stop = 0;
  if (sample->GetTime(start, stop) == kOk) copy->SetTime(start, stop);
  copy->SetSyncPoint(sample->IsSyncPoint());
  copy->SetDiscontinuity(sample->IsDiscontinuity());
  // Counted before delivery, so samples that downstream refuses are included.
  ++passed_;
  return output_->Deliver(copy);
}

HResult TestTransform::EndOfStream(InputPin& pin) {
  (void)pin;
  return output_->DeliverEndOfStream();
}

HResult TestTransform::BeginFlush(InputPin& pin) {
  (void)pin;
  return output_->DeliverBeginFlush();
}

HResult TestTransform::EndFlush(InputPin& pin) {
  (void)pin;
  return output_->DeliverEndFlush();
}

HResult TestTransform::NewSegment(InputPin& pin, RefTime start, RefTime stop, double rate) {
  (void)pin;
  return output_->DeliverNewSegment(start, stop, rate);
}

}  // namespace qvl::media::test
