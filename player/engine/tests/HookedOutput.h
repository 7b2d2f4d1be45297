#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/SoundOutput.h"

namespace dsp::test {

// A sound output that plays through another and lets a test step in around the open: before it
// (a server slow to answer) and after it took the stream (a server that stalls right then).
class HookedOutput : public qvl::media::SoundOutput {
 public:
  HookedOutput(std::unique_ptr<qvl::media::SoundOutput> inner, std::function<void()> beforeOpen,
               std::function<void(bool opened)> afterOpen = nullptr)
      : inner_(std::move(inner)), beforeOpen_(std::move(beforeOpen)), afterOpen_(std::move(afterOpen)) {}
  bool Open(std::uint32_t rate, std::uint16_t channels, const std::string& name, std::chrono::milliseconds timeout) override {
    if (beforeOpen_) beforeOpen_();
    const bool opened = inner_->Open(rate, channels, name, timeout);
    if (afterOpen_) afterOpen_(opened);
    return opened;
  }
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  bool Write(const std::uint8_t* data, std::size_t size) override { return inner_->Write(data, size); }
  void SetCorked(bool corked) override { inner_->SetCorked(corked); }
  void Flush() override { inner_->Flush(); }
  void Start() override { inner_->Start(); }
  std::optional<Timing> GetTiming() override { return inner_->GetTiming(); }
  bool Refresh(std::chrono::milliseconds timeout) override { return inner_->Refresh(timeout); }
  void SetVolume(double left, double right) override { inner_->SetVolume(left, right); }

 private:
  std::unique_ptr<qvl::media::SoundOutput> inner_;
  std::function<void()> beforeOpen_;
  std::function<void(bool opened)> afterOpen_;
};

}  // namespace dsp::test
