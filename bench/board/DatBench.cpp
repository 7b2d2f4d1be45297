// Decoding and parsing a Shift_JIS dat of 1,000, 10,000 and 100,000 posts (~500 KB each 1,000).
// The decoding share is measured against glibc's iconv (the converter behind `iconv -f CP932`)
// on the same bytes at each size; "per_1000_posts" is the time a thousand posts cost, which
// stays the same at every size when the cost grows with the thread alone.
#include <benchmark/benchmark.h>

#include <iconv.h>
#include <sys/resource.h>

#include <cstdint>
#include <map>
#include <string>

#include "board/engine/BaseBBS.h"
#include "utl/Mlang.h"

namespace {

const std::string& Dat(int posts) {
  static std::map<int, std::string> dats;
  auto it = dats.find(posts);
  if (it != dats.end()) return it->second;
  std::wstring text;
  for (int i = 1; i <= posts; ++i) {
    text += L"名無しさん＠お腹いっぱい。<>sage<>2024/09/10(火) 07:22:22.16 ID:+CqbuZkk" + std::to_wstring(i % 7) +
            L"<> <a href=\"../test/read.cgi/news/1700000000/" + std::to_wstring(i) +
            L"\" target=\"_blank\">&gt;&gt;" + std::to_wstring(i) + L"</a> <br> ";
    for (int j = 0; j < 9; ++j) text += L"配信を見ながら書き込みテスト～①㈱髙ｽﾚｯﾄﾞ abc 123 <br> ";
    text += L"<>" + std::wstring(i == 1 ? L"ベンチマーク用スレッド" : L"") + L"\n";
  }
  return dats.emplace(posts, Mlang::GetInstance().FromWide(text, 932)).first->second;
}

// Page faults so far: the cost of fresh memory, which a loaded machine's times blur.
long Faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// faultsBefore: Faults() when the timed loop began.
void CountPosts(benchmark::State& state, const std::string& dat, long faultsBefore) {
  const double thousands = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) / 1000;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dat.size()));
  state.counters["per_1000_posts"] =
      benchmark::Counter(thousands, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["faults_per_1000_posts"] = static_cast<double>(Faults() - faultsBefore) / thousands;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

void BM_DecodeMlang(benchmark::State& state) {
  const std::string& dat = Dat(static_cast<int>(state.range(0)));
  const long faults = Faults();
  for (auto _ : state) {
    std::wstring text = Mlang::GetInstance().ToWide(dat, 932);
    benchmark::DoNotOptimize(text);
  }
  CountPosts(state, dat, faults);
}
BENCHMARK(BM_DecodeMlang)->Apply(Sizes);

void BM_DecodeIconv(benchmark::State& state) {
  const std::string& dat = Dat(static_cast<int>(state.range(0)));
  iconv_t cd = iconv_open("WCHAR_T", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv has no CP932");
    return;
  }
  std::wstring out(dat.size() + 1, L'\0');
  const long faults = Faults();
  for (auto _ : state) {
    char* in = const_cast<char*>(dat.data());
    size_t inLeft = dat.size();
    char* o = reinterpret_cast<char*>(out.data());
    size_t outLeft = out.size() * sizeof(wchar_t);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &in, &inLeft, &o, &outLeft);
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  CountPosts(state, dat, faults);
}
BENCHMARK(BM_DecodeIconv)->Apply(Sizes);

void BM_DecodeAndParse(benchmark::State& state) {
  const std::string& dat = Dat(static_cast<int>(state.range(0)));
  bbs::BaseBBS parser(L"", L"", {}, 1000);  // refused address: parsers only, no traffic
  const long faults = Faults();
  for (auto _ : state) {
    // As a dat load reads its lines: each decoded as it comes, into one buffer.
    int n = 0;
    bbs::BaseBBS::DecodeLines(dat, 932, [&](const std::wstring& line) {
      bbs::ResInfo res;
      if (parser.ParseResLine(res, line)) ++n;
    });
    benchmark::DoNotOptimize(n);
  }
  CountPosts(state, dat, faults);
}
BENCHMARK(BM_DecodeAndParse)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
