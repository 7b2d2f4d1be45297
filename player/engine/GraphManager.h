#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/Filter.h"
#include "platform/media/FilterGraph.h"
#include "player/engine/CustomReferenceClock.h"
#include "player/engine/DecoderConfig.h"
#include "player/engine/FilterPage.h"
#include "player/engine/IBaseAudioRenderer.h"
#include "player/engine/IBaseSource.h"
#include "player/engine/IBaseVideoRenderer.h"
#include "player/engine/IFLVSplitterProp.h"
#include "player/engine/PlayerWindow.h"
#include "player/settings/FLVSplitterSettings.h"
#include "utl/Logger.h"

namespace dsp {

// One filter graph of the player: made with the engine's own clock, filled with a source, the
// splitter, the preferred decoders and the two renderers, connected, pruned and torn down again.
// Takes no lock: the builder's graph lock guards every call.
class GraphManager : public utl::Logger {
 public:
  struct FilterEntry {
    bool hasPropertyPages = false;
    std::wstring name;
    friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
  };

  explicit GraphManager(utl::SyncLog* log);
  ~GraphManager() override;
  GraphManager(const GraphManager&) = delete;
  GraphManager& operator=(const GraphManager&) = delete;

  bool init();
  void uninit();
  bool render(const PlayerWindow& window, const std::wstring& address, std::shared_ptr<IBaseSource> source,
              std::shared_ptr<IBaseVideoRenderer> video, std::shared_ptr<IBaseAudioRenderer> audio,
              const DecoderConfig& decoders);
  bool renderEx(const PlayerWindow& window, const std::wstring& address, std::shared_ptr<IBaseSource> source,
                std::shared_ptr<IBaseVideoRenderer> video, std::shared_ptr<IBaseAudioRenderer> audio,
                const DecoderConfig& decoders, bool requireFlv);
  void readVideoFormat();
  bool getPosition(std::int64_t& position, bool useTimestamps);
  bool getFrameRate(int& fpsX100);
  // The page of the filter at index of the list: the FLV splitter's figures and settings; false
  // for a filter without one (the others have none here).
  bool getFilterPage(std::size_t index, FilterPage& page);
  bool setSplitterSettings(const FLVSplitterSettings& settings);
  // withPages: the filter that has a property page (null: none).
  static bool enumFilters(qvl::media::FilterGraph* graph, std::vector<FilterEntry>& list,
                          const qvl::media::Filter* withPages = nullptr);
  void logFilters(qvl::media::FilterGraph* graph);

  bool isInitialised() const { return initialised; }
  qvl::media::FilterGraph* getGraph() const { return graph.get(); }
  const std::shared_ptr<IBaseSource>& getSource() const { return source; }
  const std::shared_ptr<IBaseVideoRenderer>& getVideoRenderer() const { return videoRenderer; }
  const std::shared_ptr<IBaseAudioRenderer>& getAudioRenderer() const { return audioRenderer; }
  const std::vector<FilterEntry>& getFilters() const { return filters; }
  qvl::media::Filter* getSplitter() const { return splitter.get(); }
  std::shared_ptr<CustomReferenceClock> getClock() const { return clock; }

  // The clock's time base for every graph made from now on (tests inject a hand-moved one).
  void setTimeSource(std::shared_ptr<qvl::media::TimeSource> time) { timeSource = std::move(time); }
  // The millisecond tick the FLV splitter times a live stream by (timeGetTime when empty); tests
  // run it with the clock.
  void setTick(std::function<std::uint32_t()> tick) { tickSource = std::move(tick); }

 private:
  enum class Kind { Generic, Flv };
  bool renderCommon(const PlayerWindow& window, const std::wstring& address, std::shared_ptr<IBaseSource> source,
                    std::shared_ptr<IBaseVideoRenderer> video, std::shared_ptr<IBaseAudioRenderer> audio,
                    const DecoderConfig& decoders, bool extended, bool requireFlv);
  bool addComponents(const PlayerWindow& window, const std::wstring& address, bool extended);
  void addPreferredDecoders(const DecoderConfig& decoders);
  // Removes the source, both renderers, the splitter and the decoders of a failed attempt.
  void dropAttempt();
  void removeFilter(qvl::media::Filter* filter);
  void removeDecoder(std::shared_ptr<qvl::media::Filter>& decoder);
  void renderTo(qvl::media::Filter* sink, qvl::media::MajorType first, qvl::media::MajorType second);

  std::unique_ptr<qvl::media::FilterGraph> graph;
  std::shared_ptr<CustomReferenceClock> clock;
  std::shared_ptr<IBaseSource> source;
  std::shared_ptr<IBaseVideoRenderer> videoRenderer;
  std::shared_ptr<IBaseAudioRenderer> audioRenderer;
  std::shared_ptr<qvl::media::Filter> splitter;
  std::shared_ptr<qvl::media::Filter> videoDecoder;
  std::shared_ptr<qvl::media::Filter> audioDecoder;
  bool initialised = false;
  IFLVSplitterProp* flvProp = nullptr;  // the splitter's, when it is the FLV one
  qvl::media::VideoInfo videoHeader;
  std::int64_t avgTimePerFrame = 0;
  std::vector<FilterEntry> filters;
  std::shared_ptr<qvl::media::TimeSource> timeSource;
  std::function<std::uint32_t()> tickSource;
};

}  // namespace dsp
