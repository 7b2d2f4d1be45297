// A refresh of 10 YPs with 500 channels each into a list of about 5000 channels, per merged
// body, against one plain pass that only splits the same bodies into lines and fields.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/MemoryChannelSettings.h"

namespace {

constexpr int kYellowPages = 10;
constexpr int kLinesPerPage = 500;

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
std::vector<std::wstring> MakeBodies() {
  std::vector<std::wstring> bodies;
  for (int yp = 0; yp < kYellowPages; ++yp) {
    std::wstring body;
    for (int n = 0; n < kLinesPerPage; ++n) {
      unsigned id = static_cast<unsigned>(yp * kLinesPerPage + n);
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

const std::vector<std::wstring>& Bodies() {
  static const std::vector<std::wstring> bodies = MakeBodies();
  return bodies;
}

void MergeAll(CChannelList& list, const ChannelSettings& settings) {
  for (int yp = 0; yp < kYellowPages; ++yp) {
    std::wstring url = Url(yp);
    list.UpdateFromIndexText(L"YP", url.c_str(), false, 0, 0xFFFFFF,
                             Bodies()[static_cast<std::size_t>(yp)].c_str(), 5, &settings);
  }
}

// One YP's body merged into a list that already holds every channel of the ten YPs.
void BM_MergeOneYellowPage(benchmark::State& state) {
  MemoryChannelSettings settings;
  CChannelList list;
  MergeAll(list, settings);
  int yp = 0;
  for (auto _ : state) {
    std::wstring url = Url(yp);
    bool merged = list.UpdateFromIndexText(L"YP", url.c_str(), false, 0, 0xFFFFFF,
                                           Bodies()[static_cast<std::size_t>(yp)].c_str(), 5, &settings);
    benchmark::DoNotOptimize(merged);
    yp = (yp + 1) % kYellowPages;
  }
  state.counters["channels"] = list.GetCount();
  state.SetItemsProcessed(state.iterations() * kLinesPerPage);
}
BENCHMARK(BM_MergeOneYellowPage)->Unit(benchmark::kMillisecond);

// The yardstick: the same bodies only cut into lines and fields, no decoding, no items.
void BM_SplitOnly(benchmark::State& state) {
  int yp = 0;
  std::array<std::wstring, CChannelList::kTextCount> fields;
  for (auto _ : state) {
    const std::wstring& body = Bodies()[static_cast<std::size_t>(yp)];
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
    benchmark::DoNotOptimize(lines);
    benchmark::DoNotOptimize(fields);
    yp = (yp + 1) % kYellowPages;
  }
  state.SetItemsProcessed(state.iterations() * kLinesPerPage);
}
BENCHMARK(BM_SplitOnly)->Unit(benchmark::kMillisecond);

// A whole refresh as the refresh thread runs it: a private copy, ten merges, the copy back.
void BM_RefreshAllYellowPages(benchmark::State& state) {
  MemoryChannelSettings settings;
  CChannelList shared;
  MergeAll(shared, settings);
  for (auto _ : state) {
    CChannelList copy;
    copy.CopyFrom(shared);
    MergeAll(copy, settings);
    shared.CopyFrom(copy);
  }
  state.SetItemsProcessed(state.iterations() * kYellowPages * kLinesPerPage);
}
BENCHMARK(BM_RefreshAllYellowPages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
