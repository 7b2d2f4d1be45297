/*
 * Builds the media graph for one address, answers questions about it while it plays, and takes it
 * down again. init makes an empty graph with its clock. A render call then adds the source and
 * both renderers, connects them through splitter and decoders, prunes what stayed unconnected and
 * reads the video format. The query methods work on what that call left in the members. A non-null
 * flvProp means that the player's own FLV splitter is in use, and it switches several of these
 * methods to the splitter's figures. uninit empties all of this, after which init has to run
 * before the next render.
 */
#include "player/engine/GraphManager.h"

#include <cwchar>

#include "platform/media/DecoderCatalogue.h"
#include "platform/media/DecoderFilter.h"
#include "platform/media/FormatSplitter.h"
#include "platform/text/Utf8.h"
#include "player/engine/FLVSplitterFilter.h"

namespace dsp {

using namespace qvl::media;

namespace {

// The graph's filter names and decoder ids are UTF-8 strings, while the log, the filter list and
// the property page take wide ones; these two convert between them.
std::wstring Wide(const std::string& text) { return qvl::text::FromUtf8(text); }
std::string Narrow(const std::wstring& text) { return qvl::text::ToUtf8(text); }

// A null filter or one without an input pin counts as not connected, so callers can pass an empty
// slot's pointer directly.
bool InputConnected(Filter* filter) {
  if (filter == nullptr) return false;
  InputPin* pin = filter->FirstInputPin();
  return pin != nullptr && pin->IsConnected();
}


}  // namespace

GraphManager::GraphManager(utl::SyncLog* log) : utl::Logger(log, utl::kLogGraph) {}

// The components are released before uninit because uninit resets the pointers they are reached
// through.
GraphManager::~GraphManager() {
  // The components may outlive this graph in a builder; they must not touch it afterwards.
  if (source) source->release();
  if (videoRenderer) videoRenderer->release();
  if (audioRenderer) audioRenderer->release();
  uninit();
}

// A second call without uninit in between tears the old graph down first, so none of its filters
// or figures carry over.
bool GraphManager::init() {
  if (initialised) {
    uninit();
    Print(L"");
  }
  Print(L"GraphManager::init (Enter)");
  videoHeader = {};
  avgTimePerFrame = 0;
  filters.clear();
  graph = std::make_unique<FilterGraph>(DecoderCatalogue::System());
  clock = std::make_shared<CustomReferenceClock>(timeSource);
  graph->SetSyncSource(clock);
  graph->Events().Clear();  // the clock change of a fresh graph is no news to the builder
  Print(L"GraphManager::init (Exit)");
  initialised = true;
  return true;
}

// The initialised flag makes a repeated call do nothing, as when the destructor runs after an
// explicit uninit.
void GraphManager::uninit() {
  if (!initialised) return;
  Print(L"GraphManager::uninit (Enter)");
  const bool aborted = source && source->stopBuffering();
  Print(L"GraphManager::uninit abort (%s)", aborted ? L"true" : L"false");
  const bool stopped = graph && Succeeded(graph->Stop());
  Print(L"GraphManager::uninit stop (%s)", stopped ? L"true" : L"false");
  if (graph) {
    graph->Abort();
    Print(L"GraphManager::uninit graph (Abort)");
    // Stop every filter's threads and break the connections before the parts go.
    graph.reset();
  }
  Print(L"GraphManager::uninit graph (Release)");
  clock.reset();
  source.reset();
  videoRenderer.reset();
  audioRenderer.reset();
  splitter.reset();
  videoDecoder.reset();
  audioDecoder.reset();
  // This is a plain pointer into the splitter, which does not keep it alive, so it has to be
  // cleared wherever splitter is reset.
  flvProp = nullptr;
  initialised = false;
  videoHeader = {};
  avgTimePerFrame = 0;
  filters.clear();
  Print(L"GraphManager::uninit (Exit)");
}

void GraphManager::removeFilter(Filter* filter) {
  if (graph && filter != nullptr) graph->RemoveFilter(*filter);
}

// Takes the slot by reference and leaves it empty. The filter leaves the graph before the slot
// gives up its reference; an empty slot is fine.
void GraphManager::removeDecoder(std::shared_ptr<Filter>& decoder) {
  removeFilter(decoder.get());
  decoder.reset();
}

// Undoes one failed render but keeps the graph, its clock and the initialised flag, so another
// render can follow without init. The filters are removed before the pointers are reset, because
// getFilter is reached through them.
void GraphManager::dropAttempt() {
  if (source) removeFilter(source->getFilter());
  if (videoRenderer) removeFilter(videoRenderer->getFilter());
  if (audioRenderer) removeFilter(audioRenderer->getFilter());
  source.reset();
  videoRenderer.reset();
  audioRenderer.reset();
  removeDecoder(splitter);
  removeDecoder(videoDecoder);
  removeDecoder(audioDecoder);
  flvProp = nullptr;
  // Decoders the graph chose on its own for this attempt go with it.
  if (graph) {
    for (const auto& filter : graph->Filters()) {
      if (dynamic_cast<const DecoderFilter*>(filter.get()) != nullptr) graph->RemoveFilter(*filter);
    }
  }
}

// Adds source, video renderer and audio renderer in that order. When a step fails, the components
// that were added before it are taken out of the graph again, and the caller gets false with
// nothing connected yet.
bool GraphManager::addComponents(const PlayerWindow& window, const std::wstring& address, bool extended) {
  if (!source->create(graph.get(), address)) {
    Print(L"GraphManager::addToGraph (Source Error)");
    source.reset();
    return false;
  }
  Print(L"GraphManager::addToGraph (Source)");
  if (!videoRenderer->create(graph.get(), window.display)) {
    removeFilter(source->getFilter());
    source.reset();
    Print(extended ? L"GraphManager::addToGraph (Video Error)" : L"GraphManager::addToGraph (Video error)");
    return false;
  }
  Print(L"GraphManager::addToGraph (Video)");
  if (!audioRenderer->create(graph.get())) {
    removeFilter(source->getFilter());
    removeFilter(videoRenderer->getFilter());
    source.reset();
    videoRenderer.reset();
    Print(L"GraphManager::addToGraph (Audio Error)");
    return false;
  }
  Print(L"GraphManager::addToGraph (Audio)");
  return true;
}

// Only puts the configured decoders into the graph without connecting them. A slot is filled only
// when AddFilter succeeds, so renderCommon can later tell by the slot which ones to check for use.
void GraphManager::addPreferredDecoders(const DecoderConfig& decoders) {
  auto catalogue = DecoderCatalogue::System();
  auto add = [&](const sl::ClassId& id, const std::wstring& name, std::shared_ptr<Filter>& slot) {
    if (id.IsNull()) return;
    auto decoder = catalogue->Create(Narrow(id.ToString()));
    if (!decoder) return;  // not installed: the graph uses what the catalogue offers
    if (Succeeded(graph->AddFilter(decoder, Narrow(name)))) slot = decoder;
  };
  add(decoders.videoClsid, decoders.videoName, videoDecoder);
  add(decoders.audioClsid, decoders.audioName, audioDecoder);
}

// Tries to connect the source to the sink for the first type, then for the second if that failed
// and differs. With None and Video there are up to two attempts, with Video and Video just one.
// The outcome is not returned; renderCommon judges it by the renderer's input pin.
void GraphManager::renderTo(Filter* sink, MajorType first, MajorType second) {
  Filter* from = source->getFilter();
  if (sink == nullptr || from == nullptr) return;
  if (Failed(graph->RenderStream(*from, first, *sink)) && second != first) graph->RenderStream(*from, second, *sink);
}

bool GraphManager::render(const PlayerWindow& window, const std::wstring& address, std::shared_ptr<IBaseSource> src,
                          std::shared_ptr<IBaseVideoRenderer> video, std::shared_ptr<IBaseAudioRenderer> audio,
                          const DecoderConfig& decoders) {
  return renderCommon(window, address, std::move(src), std::move(video), std::move(audio), decoders, false, false);
}

bool GraphManager::renderEx(const PlayerWindow& window, const std::wstring& address, std::shared_ptr<IBaseSource> src,
                            std::shared_ptr<IBaseVideoRenderer> video, std::shared_ptr<IBaseAudioRenderer> audio,
                            const DecoderConfig& decoders, bool requireFlv) {
  return renderCommon(window, address, std::move(src), std::move(video), std::move(audio), decoders, true, requireFlv);
}

// Both public forms end here. The plain one leaves the choice of splitter to the graph; the
// extended one places a splitter itself according to the source type. Success needs only one of
// the two renderers connected.
bool GraphManager::renderCommon(const PlayerWindow& window, const std::wstring& address,
                                std::shared_ptr<IBaseSource> src, std::shared_ptr<IBaseVideoRenderer> video,
                                std::shared_ptr<IBaseAudioRenderer> audio, const DecoderConfig& decoders,
                                bool extended, bool requireFlv) {
  // Checked before any member is replaced, so a call with a missing part leaves the present state
  // alone.
  if (!graph || !src || !video || !audio) return false;
  Print(extended ? L"GraphManager::renderEx (Enter)" : L"GraphManager::render (Enter)");
  source = std::move(src);
  videoRenderer = std::move(video);
  audioRenderer = std::move(audio);
  if (!addComponents(window, address, extended)) return false;
  addPreferredDecoders(decoders);

  Filter* sourceFilter = source->getFilter();
  if (!extended) {
    renderTo(videoRenderer->getFilter(), MajorType::Video, MajorType::Video);
    Print(L"GraphManager::renderStream (Video)");
    renderTo(audioRenderer->getFilter(), MajorType::Audio, MajorType::Audio);
    Print(L"GraphManager::renderStream (Audio)");
  } else {
    if (source->getType() == 3) {
      auto flv = std::make_shared<CFLVSplitterFilter>(GetLog());
      // Without a tick source of the graph's own, the splitter keeps its default tick.
      if (tickSource) flv->setTickSource(tickSource);
      flvProp = flv.get();
      splitter = flv;
      graph->AddFilter(splitter, "FLV Splitter");
      if (OutputPin* out = sourceFilter->FirstOutputPin(); out && splitter->FirstInputPin()) {
        graph->Connect(*out, *splitter->FirstInputPin());
      }
      graph->RenderStream(*sourceFilter, MajorType::Video, *videoRenderer->getFilter());
      // The results of the calls above are not looked at; the splitter's input pin decides. If it
      // is unconnected the whole attempt fails, with no fallback to the generic splitter.
      if (!InputConnected(splitter.get())) {
        dropAttempt();
        return false;
      }
    } else if (requireFlv) {
      dropAttempt();
      return false;
    } else {
      // The containers other than FLV go through the libavformat splitter.
      auto generic = std::make_shared<FormatSplitter>();
      if (OutputPin* out = sourceFilter->FirstOutputPin();
          out && Succeeded(graph->AddFilter(generic, "Format Splitter"))) {
        if (Succeeded(graph->ConnectDirect(*out, generic->Input()))) {
          splitter = generic;
        } else {
          // Taken out again so that renderTo below lets the graph find its own way from the
          // source.
          graph->RemoveFilter(*generic);
        }
      }
      renderTo(videoRenderer->getFilter(), MajorType::None, MajorType::Video);
    }
    Print(L"GraphManager::renderStream (Video)");
    renderTo(audioRenderer->getFilter(), MajorType::None, MajorType::Audio);
    Print(L"GraphManager::renderStream (Audio)");
  }

  // A preferred decoder the graph did not use goes again.
  if (videoDecoder && !InputConnected(videoDecoder.get())) removeDecoder(videoDecoder);
  if (audioDecoder && !InputConnected(audioDecoder.get())) removeDecoder(audioDecoder);

  const bool videoOk = InputConnected(videoRenderer->getFilter());
  const bool audioOk = InputConnected(audioRenderer->getFilter());
  // One stream is enough: a file with sound only or picture only still plays, and the unused
  // renderer is dropped below.
  if (!videoOk && !audioOk) {
    dropAttempt();
    Print(L"GraphManager::renderStream (Error)");
    return false;
  }
  if (!videoOk) {
    removeFilter(videoRenderer->getFilter());
    // From here a null videoRenderer stands for sound only, and getPosition then takes the graph's
    // position.
    videoRenderer.reset();
    removeDecoder(videoDecoder);
  }
  if (!audioOk) {
    removeFilter(audioRenderer->getFilter());
    audioRenderer.reset();
    removeDecoder(audioDecoder);
  }
  // Whatever stayed unconnected (a decoder left over from a failed chain) is pruned.
  for (const auto& filter : graph->Filters()) {
    // One connected pin is enough to stay, so a splitter whose audio output leads nowhere is kept.
    bool connected = false;
    for (Pin* pin : filter->Pins()) connected = connected || pin->IsConnected();
    if (!connected) graph->RemoveFilter(*filter);
  }
  // Runs after the pruning, so the filter list that getFilterPage indexes holds only what stayed
  // in the graph.
  readVideoFormat();
  for (const auto& filter : graph->Filters()) {
    const auto* decoder = dynamic_cast<const DecoderFilter*>(filter.get());
    if (decoder && decoder->Info().major == MajorType::Video)
      Print(L"GraphManager::renderStream (Video Decoding: %s)", Wide(decoder->Decoding()));
  }
  Print(extended ? L"GraphManager::renderEx (Exit)" : L"GraphManager::render (Exit)");
  logFilters(graph.get());
  return true;
}

// Also refreshes the filter list, where only the FLV splitter is marked as having a page. Without
// a connected video renderer the header and frame time keep their values.
void GraphManager::readVideoFormat() {
  enumFilters(graph.get(), filters, flvProp ? splitter.get() : nullptr);
  if (!videoRenderer || videoRenderer->getFilter() == nullptr) return;
  InputPin* pin = videoRenderer->getFilter()->FirstInputPin();
  MediaType type;
  if (pin == nullptr || Failed(pin->ConnectionMediaType(type))) return;
  // The compressed format upstream of the decoder says the frame rate; the renderer's raw type
  // carries it on.
  videoHeader = type.video;
  avgTimePerFrame = type.video.avgTimePerFrame;
}

// Positions are in 100 ns units. With FLV, a shown time of 50000000 (5 s) and an offset of
// 1200000000 (120 s) give 125 s with useTimestamps and 5 s without. If either figure is
// unavailable, the graph's own position is returned and useTimestamps has no effect.
bool GraphManager::getPosition(std::int64_t& position, bool useTimestamps) {
  if (!graph) return false;
  std::int64_t offset = 0, shown = 0;
  if (flvProp != nullptr && Succeeded(flvProp->getTimeOffset(&offset)) && videoRenderer &&
      videoRenderer->getRenderProp(shown)) {
    position = shown + (useTimestamps ? offset : 0);
    return true;
  }
  RefTime now = 0;
  if (Failed(graph->GetCurrentPosition(now))) return false;
  position = now;
  return true;
}

// The rate is in hundredths of a frame per second. With FLV the call succeeds even when the
// splitter has no rate, and then gives 0.
bool GraphManager::getFrameRate(int& fpsX100) {
  if (flvProp != nullptr) {
    int rate = 0;
    fpsX100 = Succeeded(flvProp->getFrameRate(&rate)) ? rate : 0;
    return true;
  }
  if (videoRenderer && avgTimePerFrame > 0) {
    // The frame time is in 100 ns units, so 400000 gives 2500, which is 25.00 fps; the zero check
    // above guards the division.
    fpsX100 = static_cast<int>(1000000000LL / avgTimePerFrame);
    return true;
  }
  return false;
}

// The index refers to the list made by the last render. The page is left untouched when false is
// returned.
bool GraphManager::getFilterPage(std::size_t index, FilterPage& page) {
  if (!graph || index >= filters.size() || !filters[index].hasPropertyPages || flvProp == nullptr) return false;
  page.caption = filters[index].name;
  page.rows.clear();
  auto yes = [](bool on) { return std::wstring(on ? L"はい" : L"いいえ"); };
  auto ms = [](long long value) { return std::to_wstring(value) + L" ms"; };
  std::string encoder;
  int dataRate = 0, frameRate = 0;
  std::int64_t time = 0, offset = 0;
  page.rows.emplace_back(L"エンコーダ", Succeeded(flvProp->getEncoder(&encoder)) ? Wide(encoder) : std::wstring());
  page.rows.emplace_back(L"データレート",
                         Succeeded(flvProp->getDataRate(&dataRate)) ? std::to_wstring(dataRate) + L" kbps" : L"-");
  wchar_t fps[32] = L"-";
  // A rate of 2997 is shown as 29.97 fps; on failure the dash set above stays.
  if (Succeeded(flvProp->getFrameRate(&frameRate))) std::swprintf(fps, 32, L"%.2f fps", frameRate / 100.0);
  page.rows.emplace_back(L"フレームレート", fps);
  // Dividing by 10000 turns 100 ns units into milliseconds: 15000000 becomes 1500 ms.
  page.rows.emplace_back(L"現在時刻", Succeeded(flvProp->getCurrentTime(&time)) ? ms(time / 10000) : L"-");
  page.rows.emplace_back(L"時間オフセット", Succeeded(flvProp->getTimeOffset(&offset)) ? ms(offset / 10000) : L"-");
  FLVSplitterSettings s;
  // If the settings can't be read, their rows are left out altogether instead of showing defaults.
  if (Succeeded(flvProp->getSettings(&s))) {
    page.rows.emplace_back(L"ループを検出したらチャンネル再接続", yes(s.loop));
    page.rows.emplace_back(L"キーフレームから再生する", yes(s.keyframe));
    page.rows.emplace_back(L"初期バッファ", ms(s.buffer));
    page.rows.emplace_back(L"バッファを最適化する", yes(s.optimize));
    page.rows.emplace_back(L"遅延補正を実行する", yes(s.delay));
    page.rows.emplace_back(L"バッファ上限", ms(s.limit));
    page.rows.emplace_back(L"補正間隔", ms(s.interval));
  }
  return true;
}

// Returns false when the FLV splitter is not in use, since no other splitter takes these settings
// here.
bool GraphManager::setSplitterSettings(const FLVSplitterSettings& settings) {
  return flvProp != nullptr && Succeeded(flvProp->setSettings(settings));
}

// The list is cleared before the graph is checked, so a null graph leaves it empty. A null
// withPages marks no filter.
bool GraphManager::enumFilters(FilterGraph* graph, std::vector<FilterEntry>& list, const Filter* withPages) {
  list.clear();
  if (graph == nullptr) return false;
  for (const auto& filter : graph->Filters())
    list.push_back(FilterEntry{withPages != nullptr && filter.get() == withPages, Wide(filter->Name())});
  return true;
}

void GraphManager::logFilters(FilterGraph* target) {
  if (target == nullptr) return;
  std::wstring names;
  for (const auto& filter : target->Filters()) {
    if (!names.empty()) names += L"\r\n";
    names += Wide(filter->Name());
  }
  PrintDetail(L"Filter Graph", L"%s", names);
}

}  // namespace dsp
