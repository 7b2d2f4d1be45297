// Decoding and parsing a 1000-post, ~500 KB Shift_JIS dat. The decoding share is measured
// against glibc's iconv (the converter behind `iconv -f CP932`) on the same bytes.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <string>

#include "board/engine/BaseBBS.h"
#include "utl/Mlang.h"

namespace {

const std::string& Dat() {
  static const std::string dat = [] {
    std::wstring text;
    for (int i = 1; i <= 1000; ++i) {
      text += L"名無しさん＠お腹いっぱい。<>sage<>2024/09/10(火) 07:22:22.16 ID:+CqbuZkk" + std::to_wstring(i % 7) +
              L"<> <a href=\"../test/read.cgi/news/1700000000/" + std::to_wstring(i) +
              L"\" target=\"_blank\">&gt;&gt;" + std::to_wstring(i) + L"</a> <br> ";
      for (int j = 0; j < 9; ++j) text += L"配信を見ながら書き込みテスト～①㈱髙ｽﾚｯﾄﾞ abc 123 <br> ";
      text += L"<>" + std::wstring(i == 1 ? L"ベンチマーク用スレッド" : L"") + L"\n";
    }
    return Mlang::GetInstance().FromWide(text, 932);
  }();
  return dat;
}

void BM_DecodeMlang(benchmark::State& state) {
  const std::string& dat = Dat();
  for (auto _ : state) {
    std::wstring text = Mlang::GetInstance().ToWide(dat, 932);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dat.size()));
}
BENCHMARK(BM_DecodeMlang);

void BM_DecodeIconv(benchmark::State& state) {
  const std::string& dat = Dat();
  iconv_t cd = iconv_open("WCHAR_T", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv has no CP932");
    return;
  }
  std::wstring out(dat.size() + 1, L'\0');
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
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dat.size()));
}
BENCHMARK(BM_DecodeIconv);

void BM_DecodeAndParse(benchmark::State& state) {
  const std::string& dat = Dat();
  bbs::BaseBBS parser(L"", L"", {}, 1000);  // refused address: parsers only, no traffic
  for (auto _ : state) {
    const std::wstring text = Mlang::GetInstance().ToWide(dat, 932);
    int n = 0;
    bbs::BaseBBS::SplitLines(text, [&](const std::wstring& line) {
      bbs::ResInfo res;
      if (parser.ParseResLine(res, line)) ++n;
    });
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dat.size()));
}
BENCHMARK(BM_DecodeAndParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
