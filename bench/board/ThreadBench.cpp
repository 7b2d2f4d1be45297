// The road of a thread from the wire to skin HTML: LoadDat of a 1000-post Shift_JIS dat from a
// local stand-in board, MergeRes (message rules, HTML links, ID counts, referrers) and the
// rendering of every post through the default skin; then a 10-post append to it. The board
// sends gzip, as boards do to the program; the yardstick is libcurl fetching the same dat from
// the same server the same way.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <filesystem>
#include <string>

#include "board/engine/BBSManager.h"
#include "board/engine/BBSSkin.h"
#include "board/engine/BoardControl.h"
#include "utl/Mlang.h"
#include "utl/ThreadSkin.h"
#include "testing/board/BoardServer.h"

namespace {

using qvl::testing::BoardServer;

std::string Sjis(const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 932); }

std::string Post(int i) {
  std::wstring text = L"名無しさん＠お腹いっぱい。<>sage<>2024/09/10(火) 07:22:22.16 ID:+CqbuZkk" + std::to_wstring(i % 7) +
                      L"<> <a href=\"../test/read.cgi/news/1700000000/" + std::to_wstring(i / 2 + 1) +
                      L"\" target=\"_blank\">&gt;&gt;" + std::to_wstring(i / 2 + 1) + L"</a> <br> ";
  for (int j = 0; j < 9; ++j) text += L"配信を見ながら書き込みテスト～①㈱髙ｽﾚｯﾄﾞ http://example.com/a?b=" + std::to_wstring(j) + L" <br> ";
  text += L"<>" + std::wstring(i == 1 ? L"ベンチマーク用スレッド" : L"") + L"\n";
  return Sjis(text);
}

std::string Posts(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += Post(i);
  return out;
}

struct Board {
  BoardServer server;
  utl::ThreadSkin skin;
  bbs::BoardControl control;
  Board() {
    server.SetFile("/news/SETTING.TXT", Sjis(L"BBS_TITLE=ニュース\nBBS_NONAME_NAME=名無しさん＠お腹いっぱい。\n"));
    server.SetFile("/news/subject.txt", Sjis(L"1700000000.dat<>ベンチマーク用スレッド (1000)\n"));
    server.SetFile("/news/dat/1700000000.dat", Posts(1, 1000));
    utl::LoadThreadSkin(skin, std::filesystem::path(QVL_SOURCE_ROOT) / "board", L"default", L"default");
  }
  void Open(bbs::BBSManager& manager) {
    manager.OpenBoard(server.WideUrl("/test/read.cgi/news/1700000000/"), L"", L"bench", {}, 5000);
    int status = 0;
    manager.LoadThreadList(L"bench", {}, 5000, status);
  }
  // Loads, merges and renders what is new; the number of characters of HTML.
  std::size_t LoadAndRender(bbs::BBSManager& manager, std::size_t from) {
    int status = 0;
    manager.LoadThread(L"bench", {}, 5000, status);
    manager.MergeRes(false, control.range, control.messageRules);
    std::vector<bbs::ResInfo> all;
    bool rebuilt = false;
    manager.TakeAllRes(all, rebuilt);
    std::wstring defaultName;
    manager.GetDefaultName(defaultName);
    const bbs::BBSSkin renderer(sl::SkinConfig::ThreadDefaults(), defaultName);
    // As the thread view builds a chunk: the size reserved once, every res appended in place.
    std::size_t size = from == 0 ? 2 * skin.header.size() : 0;
    for (std::size_t i = from; i < all.size(); ++i) size += bbs::BBSSkin::SizeHint(skin.res, all[i]);
    std::wstring html;
    html.reserve(size);
    if (from == 0) renderer.ExpandHeaderTo(skin.header, html);
    for (std::size_t i = from; i < all.size(); ++i) renderer.ExpandResTo(skin.res, all[i], html);
    return html.size();
  }
};

Board& TheBoard() {
  static Board board;
  return board;
}

void BM_Load1000MergeRender(benchmark::State& state) {
  Board& b = TheBoard();
  b.server.SetFile("/news/dat/1700000000.dat", Posts(1, 1000));
  for (auto _ : state) {
    state.PauseTiming();
    auto manager = std::make_unique<bbs::BBSManager>();
    b.Open(*manager);
    state.ResumeTiming();
    const std::size_t html = b.LoadAndRender(*manager, 0);
    benchmark::DoNotOptimize(html);
    state.counters["html"] = static_cast<double>(html);
  }
}
BENCHMARK(BM_Load1000MergeRender)->Unit(benchmark::kMillisecond);

void BM_Append10(benchmark::State& state) {
  Board& b = TheBoard();
  const std::string base = Posts(1, 1000);
  const std::string tail = Posts(1001, 1010);
  for (auto _ : state) {
    state.PauseTiming();
    b.server.SetFile("/news/dat/1700000000.dat", base);
    auto manager = std::make_unique<bbs::BBSManager>();
    b.Open(*manager);
    b.LoadAndRender(*manager, 0);
    b.server.AppendFile("/news/dat/1700000000.dat", tail);
    state.ResumeTiming();
    benchmark::DoNotOptimize(b.LoadAndRender(*manager, 1000));
  }
}
BENCHMARK(BM_Append10)->Unit(benchmark::kMillisecond);

std::size_t Collect(char* data, std::size_t size, std::size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

void BM_CurlFetchDat(benchmark::State& state) {
  Board& b = TheBoard();
  b.server.SetFile("/news/dat/1700000000.dat", Posts(1, 1000));
  const std::string url = b.server.Url("/news/dat/1700000000.dat");
  for (auto _ : state) {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // gzip, as the board sends it to the program
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    benchmark::DoNotOptimize(body.size());
  }
}
BENCHMARK(BM_CurlFetchDat)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
