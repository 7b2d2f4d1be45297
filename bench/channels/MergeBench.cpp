// A refresh of Y YPs with C channels each into a list of about Y x C channels (10 x 500,
// 10 x 5000 and 50 x 5000), per merged body, against one plain pass that only splits the same
// bodies into lines and fields. "per_1000_channels" is the time a thousand channels cost, which
// stays the same at every size when the cost grows with the channels alone.
//
// The listings come in two kinds: ones that never change, and ones that change as a real YP's
// do between two refreshes: 1 % of each YP's channels end, as many new ones start, and every
// channel's listeners, relays and uptime change. BM_RefreshAsRun times the refresh as the
// program runs it (the program's own steps, its default settings: the sort menu's first entry
// after every state pass, the views rebuilt over the list published) on the changing listings in both line orders a YP has, the order the
// channels started in and by listeners, beside BM_SplitAsRun, the plain splits of the same
// bodies; "x_splits" is the refresh over the splits of its own bodies. BM_RefreshCycleMemory runs the refresh cycle
// as the program does (the refresh, the channel state pass with a few filters, the copy back,
// twice, with the views) and reports the memory it holds.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/ShortRun.h"
#include "platform/process/HeapTrim.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelViewSet.h"
#include "recorder/channels/MemoryChannelSettings.h"
#include "recorder/channels/SearchOptions.h"
#include "recorder/channels/YellowPage.h"
#include "recorder/filters/ChannelStatePass.h"
#include "recorder/filters/FilterTabs.h"
#include "recorder/filters/ReserveList.h"
#include "recorder/settings/ChannelRefresh.h"
#include "recorder/settings/RecorderSettings.h"

namespace {

std::wstring Url(int yp) { return L"http://yp" + std::to_wstring(yp) + L".example/"; }

std::wstring Hex32(unsigned n) {
  static const wchar_t digits[] = L"0123456789ABCDEF";
  std::wstring s(32, L'0');
  unsigned x = n * 2654435761u + 1;
  for (int k = 31; k >= 0; --k) {
    s[static_cast<std::size_t>(k)] = digits[x & 15];
    x = x * 1103515245u + 12345u;
  }
  return s;
}

std::wstring TwoDigits(unsigned n) { return (n < 10 ? L"0" : L"") + std::to_wstring(n); }

// One line as real YPs write it: a Japanese name, an escaped detail, an uptime, CR LF. At
// refresh r the listeners, relays and uptime are those r refreshes later.
void AppendLine(std::wstring& body, unsigned id, unsigned r) {
  const unsigned minutes = id % 30 * 60 + 10 + id % 50 + 2 * r;
  body += L"配信チャンネル" + std::to_wstring(id) + L"<>" + Hex32(id) +
          L"<>192.168.1.10:7144<>http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/" +
          std::to_wstring(1395690547 + id) + L"/<>ゲーム<>雑談 - &lt;Free&gt; &amp; まったり<>" +
          std::to_wstring((id + 7 * r) % 50) + L"<>" + std::to_wstring((id + 3 * r) % 7) + L"<>" +
          std::to_wstring(300 + id % 700) + L"<>FLV<>artist<>title<><><>%E9%85%8D%E4%BF%A1<>" +
          std::to_wstring(minutes / 60) + L":" + TwoDigits(minutes % 60) + L"<>click<>コメント<>0\r\n";
}

std::vector<std::wstring> MakeBodies(int yellowPages, int linesPerPage) {
  std::vector<std::wstring> bodies;
  for (int yp = 0; yp < yellowPages; ++yp) {
    std::wstring body;
    for (int n = 0; n < linesPerPage; ++n) AppendLine(body, static_cast<unsigned>(yp * linesPerPage + n), 0);
    bodies.push_back(std::move(body));
  }
  return bodies;
}

// The bodies of the benchmark's size: range(0) YPs of range(1) channels.
const std::vector<std::wstring>& Bodies(const benchmark::State& state) {
  static std::map<std::pair<int, int>, std::vector<std::wstring>> made;
  const std::pair<int, int> size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto it = made.find(size);
  if (it == made.end()) it = made.emplace(size, MakeBodies(size.first, size.second)).first;
  return it->second;
}

// The listing of a YP that changes: at refresh r it lists channels r x k to r x k + C - 1 of its
// own (k = 1 % of C, at least one), oldest first, so k end and k start at every refresh.
class ChangingListing {
 public:
  ChangingListing(int yellowPages, int channels)
      : yellowPages_(yellowPages), channels_(channels), step_(std::max(1, channels / 100)) {}
  int YellowPages() const { return yellowPages_; }
  int Channels() const { return channels_; }
  // YP yp's body at refresh r, written into body (its room kept); byListeners lists the most
  // listened first (ties in start order), as some YPs do, else in start order.
  void Body(int yp, int r, std::wstring& body, bool byListeners = false) const {
    body.clear();
    const unsigned first = static_cast<unsigned>(r * step_);
    std::vector<unsigned> ids(static_cast<std::size_t>(channels_));
    for (int n = 0; n < channels_; ++n) ids[static_cast<std::size_t>(n)] = static_cast<unsigned>(yp) * 10000000u + first + static_cast<unsigned>(n);
    if (byListeners) {
      // The listeners AppendLine writes at refresh r.
      const auto listeners = [r](unsigned id) { return (id + 7 * static_cast<unsigned>(r)) % 50; };
      std::stable_sort(ids.begin(), ids.end(), [&](unsigned a, unsigned b) { return listeners(a) > listeners(b); });
    }
    for (const unsigned id : ids) AppendLine(body, id, static_cast<unsigned>(r));
  }

 private:
  int yellowPages_, channels_, step_;
};

void MergeAll(CChannelList& list, const ChannelSettings& settings, const std::vector<std::wstring>& bodies) {
  for (std::size_t yp = 0; yp < bodies.size(); ++yp) {
    std::wstring url = Url(static_cast<int>(yp));
    list.UpdateFromIndexText(L"YP", url.c_str(), false, 0, 0xFFFFFF, bodies[yp].c_str(), 5, &settings);
  }
}

void Merge(CChannelList& list, const ChannelSettings& settings, int yp, const std::wstring& body) {
  const std::wstring url = Url(yp);
  list.UpdateFromIndexText(L"YP", url.c_str(), false, 0, 0xFFFFFF, body.c_str(), 5, &settings);
}

void CountChannels(benchmark::State& state, std::int64_t perIteration) {
  state.SetItemsProcessed(state.iterations() * perIteration);
  state.counters["per_1000_channels"] =
      benchmark::Counter(static_cast<double>(state.iterations() * perIteration) / 1000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"yps", "channels"})->Args({10, 500})->Unit(benchmark::kMillisecond);
  if (!qvl::bench::ShortRun()) b->Args({10, 5000})->Args({50, 5000});
}

// One YP's body merged into a list that already holds every channel of all the YPs.
void BM_MergeOneYellowPage(benchmark::State& state) {
  const std::vector<std::wstring>& bodies = Bodies(state);
  MemoryChannelSettings settings;
  CChannelList list;
  MergeAll(list, settings, bodies);
  std::size_t yp = 0;
  for (auto _ : state) {
    std::wstring url = Url(static_cast<int>(yp));
    bool merged = list.UpdateFromIndexText(L"YP", url.c_str(), false, 0, 0xFFFFFF, bodies[yp].c_str(), 5, &settings);
    benchmark::DoNotOptimize(merged);
    yp = (yp + 1) % bodies.size();
  }
  state.counters["channels"] = list.GetCount();
  CountChannels(state, state.range(1));
}
BENCHMARK(BM_MergeOneYellowPage)->Apply(Sizes);

// The yardstick: a body only cut into lines and fields, no decoding, no items. Its loop starts
// on a cache line of its own, so that the code linked before it cannot move it: placed 16
// bytes apart it ran a third slower.
using Fields = std::array<std::wstring, CChannelList::kTextCount>;
__attribute__((noinline, aligned(64))) std::size_t SplitBody(const std::wstring& body, Fields& fields) {
  std::size_t lines = 0;
  std::size_t start = 0;
  std::size_t field = 0;
  for (std::size_t p = 0; p < body.size(); ++p) {
    wchar_t c = body[p];
    if (c == L'>' && p > start && body[p - 1] == L'<') {
      if (field < fields.size()) fields[field++].assign(body, start, p - 1 - start);
      start = p + 1;
    } else if (c == L'\r' || c == L'\n') {
      if (field < fields.size()) fields[field].assign(body, start, p - start);
      if (field == 18) ++lines;
      field = 0;
      while (p + 1 < body.size() && (body[p + 1] == L'\r' || body[p + 1] == L'\n')) ++p;
      start = p + 1;
    }
  }
  return lines;
}

// Every body of the refresh split (at 10 YPs, the ten plain splits).
void BM_SplitAll(benchmark::State& state) {
  const std::vector<std::wstring>& bodies = Bodies(state);
  Fields fields;
  for (auto _ : state) {
    std::size_t lines = 0;
    for (const std::wstring& body : bodies) lines += SplitBody(body, fields);
    benchmark::DoNotOptimize(lines);
    benchmark::DoNotOptimize(fields);
  }
  CountChannels(state, state.range(0) * state.range(1));
}
BENCHMARK(BM_SplitAll)->Apply(Sizes);

// A whole refresh as the refresh thread runs it: a private copy, a merge per YP, the copy back.
void BM_RefreshAllYellowPages(benchmark::State& state) {
  const std::vector<std::wstring>& bodies = Bodies(state);
  MemoryChannelSettings settings;
  CChannelList shared;
  MergeAll(shared, settings, bodies);
  auto refresh = [&] {
    CChannelList copy;
    copy.CopyFrom(shared);
    MergeAll(copy, settings, bodies);
    shared.CopyFrom(copy);
  };
  refresh();  // the first one after the list was made; the rest are the refresh thread's steady state
  for (auto _ : state) refresh();
  CountChannels(state, state.range(0) * state.range(1));
}
BENCHMARK(BM_RefreshAllYellowPages)->Apply(Sizes);

// Refreshes before the changing listings are timed: channels that ended have aged through
// every step of the keep count (5) and the oldest are being erased.
constexpr int kSettlingRefreshes = 6;

// The yardstick of the changing listings: each YP's body of each refresh split. The bodies are
// written, untimed, just before they are split, as the merge gets them just after their fetch;
// their lines in start order or by listeners.
void SplitEachRefresh(benchmark::State& state, bool byListeners) {
  const ChangingListing listing(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Fields fields;
  std::wstring body;
  int r = kSettlingRefreshes;
  for (auto _ : state) {
    std::size_t lines = 0;
    for (int yp = 0; yp < listing.YellowPages(); ++yp) {
      state.PauseTiming();
      listing.Body(yp, r, body, byListeners);
      state.ResumeTiming();
      lines += SplitBody(body, fields);
    }
    benchmark::DoNotOptimize(lines);
    benchmark::DoNotOptimize(fields);
    ++r;
  }
  CountChannels(state, state.range(0) * state.range(1));
}

void BM_SplitChangingListing(benchmark::State& state) { SplitEachRefresh(state, false); }
BENCHMARK(BM_SplitChangingListing)->Apply(Sizes);

// A whole refresh of the changing listings as the refresh thread runs it.
void BM_RefreshChangingListing(benchmark::State& state) {
  const ChangingListing listing(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  MemoryChannelSettings settings;
  CChannelList shared;
  std::wstring body;
  int r = 0;
  auto refresh = [&](bool timed) {
    CChannelList copy;
    copy.CopyFrom(shared);
    for (int yp = 0; yp < listing.YellowPages(); ++yp) {
      if (timed) state.PauseTiming();
      listing.Body(yp, r, body);
      if (timed) state.ResumeTiming();
      Merge(copy, settings, yp, body);
    }
    shared.CopyFrom(copy);
    ++r;
  };
  while (r < kSettlingRefreshes) refresh(false);
  for (auto _ : state) refresh(true);
  state.counters["channels"] = shared.GetCount();
  CountChannels(state, state.range(0) * state.range(1));
}
BENCHMARK(BM_RefreshChangingListing)->Apply(Sizes);

// ---- Memory of the refresh cycle ----

// A value of /proc/self/status in KiB ("VmRSS", "VmHWM").
long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

// The high-water mark starts again from the resident memory of now.
void ResetHighWater() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A few filters as a user has them: favourites by name and by genre with a listener minimum,
// an ignore filter, a download filter that records nothing by itself.
void AddFewFilters(CReserveList& filters) {
  auto add = [&](const wchar_t* name, const wchar_t* search, auto&& set) {
    CReserveList::CItem f;
    f.enable = true;
    f.name = name;
    f.search = search;
    set(f);
    filters.AddItem(f);
  };
  add(L"お気に入り", L"チャンネル7|チャンネル13", [](CReserveList::CItem& f) { f.favorite = true; });
  add(L"人気", L"ゲーム", [](CReserveList::CItem& f) {
    f.favorite = true;
    f.channelName = false;
    f.genre = true;
    f.listenerEnableMin = true;
    f.listenerMin = 45;
  });
  add(L"無視", L"チャンネル9", [](CReserveList::CItem& f) { f.ignore = true; });
  add(L"録画", L"チャンネル100000", [](CReserveList::CItem& f) {
    f.download = true;
    f.execute = false;
    f.observe = false;
  });
}

// ---- The refresh as the program runs it ----

void SizesAndOrders(benchmark::internal::Benchmark* b) {
  b->ArgNames({"yps", "channels", "order"});
  for (const auto& size : {std::pair{10, 500}, std::pair{10, 5000}, std::pair{50, 5000}}) {
    for (const int order : {0, 1}) b->Args({size.first, size.second, order});
    if (qvl::bench::ShortRun()) break;
  }
  b->Unit(benchmark::kMillisecond);
}

// The splits of one refresh's bodies, in the order of range(2) (0 start order, 1 by listeners).
void BM_SplitAsRun(benchmark::State& state) { SplitEachRefresh(state, state.range(2) != 0); }
BENCHMARK(BM_SplitAsRun)->Apply(SizesAndOrders);

// The program's lists and settings: its defaults (the sort menu on, its first entry
// "フィルタ>リスナー"), Y YPs and a few filters.
struct ProgramLists {
  qvl::settings::RecorderSettings settings;
  CChannelList channelList;
  CChannelList downloadList;
  ChannelViewSet views;
  int refreshes = 0;
  explicit ProgramLists(int yps) {
    qvl::settings::RecorderSettings::AddDefaultSortMenu(settings.sortMenu);
    AddFewFilters(settings.filters);
    for (int yp = 0; yp < yps; ++yp)
      settings.yellowPages.Add(L"YP" + std::to_wstring(yp), Url(yp), L"", true, true, false, 0, 0xFFFFFF, false, false);
    // The window's views over the list: a tab per YP, one per favourite filter.
    views.Attach(&channelList);
    views.RebuildYellowPageTabs(settings.yellowPages);
    RebuildFilterTabs(views.filterTabs, settings.filters, &channelList);
  }
  // What the refresh thread does with the bodies once fetched: the merge of each into the
  // refresh's copy, the state pass and the sort over the copy, the copy published and the views
  // rebuilt over it (the program runs the pass once more only when an automatic start changed a
  // channel or a download row: none here).
  template <class BodyOf>
  void Refresh(BodyOf&& bodyOf) {
    using qvl::settings::CChannelRefresh;
    CChannelList copy;
    copy.CopyFrom(channelList);
    for (int yp = 0; yp < settings.yellowPages.GetCount(); ++yp) CChannelRefresh::MergeYellowPage(copy, settings, yp, bodyOf(yp));
    CChannelRefresh::UpdateRefreshedList(copy, downloadList, settings, refreshes == 0);
    channelList.CopyFrom(copy);
    views.RebuildAll(L"", 0, settings.yellowPages, settings.Value(&qvl::settings::RecorderSettings::search));
    ++refreshes;
  }
  // What the refresh thread does once the cycle has ended and the list is up: the channels kept
  // for reuse go and the heap is trimmed.
  static void AfterCycle() {
    CChannelList::ReleaseSpareItems();
    qvl::process::TrimHeap();
  }
};

// One refresh of the changing listings in the order of range(2), as the program runs it; the
// splits of the same bodies are timed beside it ("x_splits").
void BM_RefreshAsRun(benchmark::State& state) {
  // The program's heap settings, made before its first thread.
  static const bool heap = (qvl::process::KeepHeapReturnable(), true);
  benchmark::DoNotOptimize(heap);
  const ChangingListing listing(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const bool byListeners = state.range(2) != 0;
  ProgramLists program(listing.YellowPages());
  std::vector<std::wstring> bodies(static_cast<std::size_t>(listing.YellowPages()));
  int r = 0;
  auto write = [&] {
    for (int yp = 0; yp < listing.YellowPages(); ++yp) listing.Body(yp, r, bodies[static_cast<std::size_t>(yp)], byListeners);
  };
  auto bodyOf = [&](int yp) -> const std::wstring& { return bodies[static_cast<std::size_t>(yp)]; };
  while (r < kSettlingRefreshes) {
    write();
    program.Refresh(bodyOf);
    ProgramLists::AfterCycle();
    ++r;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration refreshing{}, splitting{};
  Fields fields;
  for (auto _ : state) {
    state.PauseTiming();
    write();
    const auto split = Clock::now();
    std::size_t lines = 0;
    for (const std::wstring& body : bodies) lines += SplitBody(body, fields);
    benchmark::DoNotOptimize(lines);
    splitting += Clock::now() - split;
    state.ResumeTiming();
    const auto begun = Clock::now();
    program.Refresh(bodyOf);
    refreshing += Clock::now() - begun;
    state.PauseTiming();
    ProgramLists::AfterCycle();
    state.ResumeTiming();
    ++r;
  }
  state.counters["channels"] = program.channelList.GetCount();
  state.counters["x_splits"] = splitting.count() > 0 ? static_cast<double>(refreshing.count()) / static_cast<double>(splitting.count()) : 0;
  CountChannels(state, state.range(0) * state.range(1));
}
BENCHMARK(BM_RefreshAsRun)->Apply(SizesAndOrders);

// The lists and settings the program keeps, and its refresh cycle (the refresh thread's merge,
// the copy back, then the channel state pass and the views twice, as after every refresh).
struct RecorderLists {
  MemoryChannelSettings settings;
  CReserveList filters;
  CYellowPage yellowPages;
  CChannelList channelList;
  CChannelList downloadList;
  ChannelViewSet views;
  SearchOptions search;

  explicit RecorderLists(int yps) {
    filters.SetSettings(&settings);
    AddFewFilters(filters);
    for (int yp = 0; yp < yps; ++yp) yellowPages.Add(L"YP", Url(yp), L"", true, true, false, 0, 0xFFFFFF, false, false);
    views.Attach(&channelList, &settings);
  }
  int refreshes = 0;
  // One YP's text at a time; the HTTP client keeps its body's buffer for the next refresh.
  std::wstring body;

  // The first list after start-up is not new (the default of refresh.first new).
  void UpdateChannelState() { ApplyChannelState(channelList, downloadList, filters, refreshes == 0); }
  // The refresh's copy lives to the end of the cycle, as in the program.
  void RefreshCycle(const ChangingListing& listing, int r) {
    CChannelList copy;
    copy.CopyFrom(channelList);
    for (int yp = 0; yp < listing.YellowPages(); ++yp) {
      listing.Body(yp, r, body);
      Merge(copy, settings, yp, body);
    }
    channelList.CopyFrom(copy);
    UpdateChannelState();
    views.RebuildAll(L"", 0, yellowPages, search);
    UpdateChannelState();
    views.RebuildAll(L"", 0, yellowPages, search);
    ++refreshes;
  }
};

// The cycle at 10 x 5,000 with the changing listings, ten times from an empty program, on a
// thread of its own as the refresh thread runs: "peak_kb_per_channel" is the high-water over
// the ten above the empty program, "growth" the resident memory after the tenth over that after
// the first (both above the empty program). Run it alone for figures of its own.
void BM_RefreshCycleMemory(benchmark::State& state) {
  const ChangingListing listing(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const double channels = static_cast<double>(listing.YellowPages()) * listing.Channels();
  constexpr int kRefreshes = 10;
  for (auto _ : state) {
    double peak = 0, first = 0, last = 0;
    std::thread refreshThread([&] {
      malloc_trim(0);  // what earlier benchmarks freed is not the program's
      const long empty = StatusKiB("VmRSS");
      ResetHighWater();
      RecorderLists program(listing.YellowPages());
      for (int r = 0; r < kRefreshes; ++r) {
        program.RefreshCycle(listing, r);
        const long resident = StatusKiB("VmRSS") - empty;
        if (r == 0) first = static_cast<double>(resident);
        last = static_cast<double>(resident);
      }
      peak = static_cast<double>(StatusKiB("VmHWM") - empty);
    });
    refreshThread.join();
    state.counters["peak_kb_per_channel"] = peak * 1024 / 1000 / channels;
    state.counters["first_kb_per_channel"] = first * 1024 / 1000 / channels;
    state.counters["last_kb_per_channel"] = last * 1024 / 1000 / channels;
    state.counters["growth"] = first > 0 ? last / first : 0;
  }
}
BENCHMARK(BM_RefreshCycleMemory)
    ->ArgNames({"yps", "channels"})
    ->Args({10, qvl::bench::ShortRun() ? 500 : 5000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
