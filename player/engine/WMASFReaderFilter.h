#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/asf/Reader.h"
#include "platform/media/Filter.h"
#include "platform/media/SplitterOutputPin.h"

namespace dsp {

// A source filter for a Windows Media stream served as MMS over HTTP: the platform ASF reader
// delivers compressed samples, one output pin per audio or video stream queues them for its
// own delivery thread. Times start at 0 with the first sample. Buffering is reported as graph
// events and through the progress and statistics queries.
class WMASFReaderFilter : public qvl::media::Filter {
 public:
  struct Statistics {
    std::int32_t bandwidth = 0;  // bit/s received
    std::int32_t packetsReceived = 0;
  };

  explicit WMASFReaderFilter(std::wstring userAgent = L"NSPlayer/12.00", int timeoutMs = 10000);
  ~WMASFReaderFilter() override;

  // Connects and reads the header; kFail for an address that is not http, https, mms or mmsh,
  // the reader's error when the stream does not open within the time-out.
  qvl::media::HResult Load(const std::wstring& address);

  qvl::media::HResult GetBufferProgress(std::uint32_t& percent, std::uint64_t& bufferingTime) const;
  qvl::media::HResult GetStatistics(Statistics& statistics) const;
  qvl::media::HResult StopBuffering();
  qvl::media::HResult Preroll(std::uint64_t start, std::uint64_t duration, float rate);

  std::vector<qvl::media::MediaType> PinMediaTypes(const qvl::media::Pin& pin) const override;
  qvl::media::HResult CheckMediaType(const qvl::media::Pin& pin, const qvl::media::MediaType& type) const override;
  qvl::media::AllocatorProperties AllocatorRequirements(const qvl::media::OutputPin& pin) const override;

  // The media type of one ASF stream properties object's body; false for other streams or a
  // body too short for what it declares.
  static bool StreamMediaType(const std::vector<std::uint8_t>& body, std::uint16_t& number, qvl::media::MediaType& type);

 protected:
  qvl::media::HResult OnPause(qvl::media::FilterState from) override;
  qvl::media::HResult OnStop() override;

 private:
  class Callback;
  friend class Callback;
  void onStatus(int status, qvl::media::HResult hr);
  void onSample(std::uint16_t stream, std::uint64_t time, std::uint32_t flags, const qvl::asf::Sample& sample);
  qvl::media::SplitterOutputPin* pinFor(std::uint16_t stream) const;
  void closeReader();

  std::wstring userAgent;
  int timeoutMs;
  std::shared_ptr<qvl::asf::Reader> reader;
  std::shared_ptr<Callback> callback;
  std::vector<qvl::media::SplitterOutputPin*> outputs;

  mutable std::mutex lock;
  std::condition_variable changed;
  bool opened = false;
  qvl::media::HResult openResult = qvl::media::kOk;
  bool started = false;
  std::atomic<bool> stopping{false};
  std::atomic<bool> haveBase{false};
  std::uint64_t base = 0;
  std::atomic<std::int32_t> packets{0};
  std::atomic<std::int64_t> bytes{0};
  std::chrono::steady_clock::time_point firstData;
};

}  // namespace dsp
