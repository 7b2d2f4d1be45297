// The filter pass (200 filters x 3000 channels, width folding on), the channel search over 3000
// channels and a three-key sort of 5000 channels. The pass reports its time per channel-filter
// pair as the counter "pair"; the yardstick is a budget of well under a second per pass.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelSearch.h"
#include "recorder/channels/ChannelSort.h"
#include "recorder/channels/MemoryChannelSettings.h"
#include "recorder/channels/SearchOptions.h"
#include "recorder/filters/ReserveList.h"

namespace {

const wchar_t* const kGenres[] = {L"ゲーム", L"雑談", L"ＦＰＳ", L"音楽", L"プログラミング"};
const wchar_t* const kWords[] = {L"まったり", L"実況", L"ＲＰＧ", L"作業用", L"初見歓迎", L"Ｐｅｅｒ"};

std::wstring Id(unsigned n) {
  static const wchar_t digits[] = L"0123456789ABCDEF";
  std::wstring s(32, L'0');
  unsigned x = n * 2654435761u + 1;
  for (int k = 31; k >= 0; --k) {
    s[static_cast<std::size_t>(k)] = digits[x & 15];
    x = x * 1103515245u + 12345u;
  }
  return s;
}

// Channels that look like a YP's: Japanese and full-width names, genres and details.
void FillChannels(CChannelList& list, int count) {
  for (int n = 0; n < count; ++n) {
    CChannelList::Texts t;
    t[CChannelList::kTextName] = L"配信チャンネル" + std::to_wstring(n) + kWords[n % 6];
    t[CChannelList::kTextId] = Id(static_cast<unsigned>(n));
    t[CChannelList::kTextTip] = L"192.168.1.10:7144";
    t[CChannelList::kTextContactUrl] = L"http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/";
    t[CChannelList::kTextGenre] = kGenres[n % 5];
    t[CChannelList::kTextDetail] = std::wstring(L"雑談 - <Free> ") + kWords[(n / 6) % 6];
    t[CChannelList::kTextListeners] = std::to_wstring(n % 97);
    t[CChannelList::kTextRelays] = std::to_wstring(n % 13);
    t[CChannelList::kTextBitrate] = std::to_wstring(300 + n % 700);
    t[CChannelList::kTextType] = n % 4 ? L"FLV" : L"WMV";
    t[CChannelList::kTextUptime] = std::to_wstring(n % 30) + L":" + std::to_wstring(n % 60);
    t[CChannelList::kTextComment] = L"コメント";
    list.AddItem(CChannelList::CItem(L"YP", L"http://yp.example/", false, 0, 0xFFFFFF, t));
  }
}

// Favourite, download and ignore filters, most searching name, genre and detail; a few with
// AND and NOT tests and ranges, as a user's list grows.
void FillFilters(CReserveList& filters, int count) {
  for (int f = 0; f < count; ++f) {
    CReserveList::CItem item;
    item.enable = true;
    item.name = L"フィルタ" + std::to_wstring(f);
    item.favorite = f % 3 != 2;
    item.download = f % 10 == 0;
    item.ignore = f % 3 == 2;
    item.search = L"チャンネル" + std::to_wstring(f * 7) + L"|" + kWords[f % 6] + L"|ｘ" +
                  std::to_wstring(f);
    item.genre = f % 2 == 0;
    item.detail = f % 4 == 0;
    if (f % 5 == 0) {
      item.andFlags = 1 | (1 << 2);
      item.andSearch = kGenres[f % 5];
    }
    if (f % 7 == 0) {
      item.notFlags = 1 | (1 << 1);
      item.notSearch = L"作業用";
    }
    item.listenerEnableMin = f % 11 == 0;
    item.listenerMin = 5;
    filters.AddItem(item);
  }
}

void FilterPass(benchmark::State& state, CReserveList::Matching matching) {
  constexpr int kFilters = 200;
  constexpr int kChannels = 3000;
  MemoryChannelSettings settings;
  CReserveList filters;
  filters.SetSettings(&settings);
  FillFilters(filters, kFilters);
  CChannelList source;
  FillChannels(source, kChannels);
  CChannelList working;
  CChannelList downloads;
  for (auto _ : state) {
    state.PauseTiming();
    working.CopyFrom(source);
    downloads.Clear();
    state.ResumeTiming();
    filters.ApplyFilters(&working, &downloads, matching);
  }
  state.counters["pair"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFilters * kChannels,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["downloads"] = downloads.GetCount();
}
void BM_FilterPass(benchmark::State& state) { FilterPass(state, CReserveList::Matching::kLiteral); }
BENCHMARK(BM_FilterPass)->Unit(benchmark::kMillisecond);
// Every pattern through the regex engine: the plain way, for comparison.
void BM_FilterPassRegexOnly(benchmark::State& state) {
  FilterPass(state, CReserveList::Matching::kRegexOnly);
}
BENCHMARK(BM_FilterPassRegexOnly)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state) {
  MemoryChannelSettings settings;
  CChannelList list;
  FillChannels(list, 3000);
  ChannelSearch view;
  view.SetSettings(&settings);
  view.Attach(&list);
  const SearchOptions options;  // seven fields, case and width ignored
  for (auto _ : state) {
    view.ClearResults();
    view.Search(nullptr, L"ｒｐｇ|初見", &options);
    benchmark::DoNotOptimize(view.GetResultCount());
  }
  state.counters["found"] = view.GetResultCount();
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);

void BM_ThreeKeySort(benchmark::State& state) {
  CChannelList source;
  FillChannels(source, 5000);
  CChannelList list;
  for (auto _ : state) {
    state.PauseTiming();
    list.CopyFrom(source);
    state.ResumeTiming();
    ApplySortKeys(list, {CChannelList::kTextName, CChannelList::kTextListeners,
                         CChannelList::kTextGenre},
                  {0, 1, 0});
  }
}
BENCHMARK(BM_ThreeKeySort)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
