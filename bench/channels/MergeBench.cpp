// A refresh of Y YPs with C channels each into a list of about Y x C channels (10 x 500,
// 10 x 5000 and 50 x 5000), per merged body, against one plain pass that only splits the same
// bodies into lines and fields. "per_1000_channels" is the time a thousand channels cost, which
// stays the same at every size when the cost grows with the channels alone.

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/MemoryChannelSettings.h"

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

// Bodies that look like real YPs: Japanese names, escaped details, uptimes, CR LF.
std::vector<std::wstring> MakeBodies(int yellowPages, int linesPerPage) {
  std::vector<std::wstring> bodies;
  for (int yp = 0; yp < yellowPages; ++yp) {
    std::wstring body;
    for (int n = 0; n < linesPerPage; ++n) {
      unsigned id = static_cast<unsigned>(yp * linesPerPage + n);
      body += L"配信チャンネル" + std::to_wstring(id) + L"<>" + Hex32(id) +
              L"<>192.168.1.10:7144<>http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/" +
              std::to_wstring(1395690547 + id) + L"/<>ゲーム<>雑談 - &lt;Free&gt; &amp; まったり<>" +
              std::to_wstring(id % 50) + L"<>" + std::to_wstring(id % 7) + L"<>" +
              std::to_wstring(300 + id % 700) +
              L"<>FLV<>artist<>title<><><>%E9%85%8D%E4%BF%A1<>" + std::to_wstring(id % 30) + L":" +
              std::to_wstring(10 + id % 50) + L"<>click<>コメント<>0\r\n";
    }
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

void MergeAll(CChannelList& list, const ChannelSettings& settings, const std::vector<std::wstring>& bodies) {
  for (std::size_t yp = 0; yp < bodies.size(); ++yp) {
    std::wstring url = Url(static_cast<int>(yp));
    list.UpdateFromIndexText(L"YP", url.c_str(), false, 0, 0xFFFFFF, bodies[yp].c_str(), 5, &settings);
  }
}

void CountChannels(benchmark::State& state, std::int64_t perIteration) {
  state.SetItemsProcessed(state.iterations() * perIteration);
  state.counters["per_1000_channels"] =
      benchmark::Counter(static_cast<double>(state.iterations() * perIteration) / 1000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"yps", "channels"})->Args({10, 500})->Args({10, 5000})->Args({50, 5000})->Unit(benchmark::kMillisecond);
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

// The yardstick: every body of the refresh only cut into lines and fields, no decoding, no
// items (at 10 YPs, the ten plain splits). Its loop starts on a cache line of its own, so that
// the code linked before it cannot move it: placed 16 bytes apart it ran a third slower.
using Fields = std::array<std::wstring, CChannelList::kTextCount>;
__attribute__((noinline, aligned(64))) std::size_t SplitBodies(const std::vector<std::wstring>& bodies, Fields& fields) {
  std::size_t lines = 0;
  for (const std::wstring& body : bodies) {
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
  }
  return lines;
}

void BM_SplitAll(benchmark::State& state) {
  const std::vector<std::wstring>& bodies = Bodies(state);
  Fields fields;
  for (auto _ : state) {
    std::size_t lines = SplitBodies(bodies, fields);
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

}  // namespace

BENCHMARK_MAIN();
