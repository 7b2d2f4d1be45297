// The table-driven half-width fold against ICU's "Fullwidth-Halfwidth" transform on the same
// texts: channel-list-like lines (mostly ASCII and kana, some full-width) and an all-full-width
// worst case.
#include <benchmark/benchmark.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "platform/text/WidthFold.h"

namespace {

std::vector<std::wstring> ChannelLines() {
  const std::vector<std::wstring> samples = {
      L"予定地 プログラミング peercastをいじる - <Free> FLV",
      L"【ＰｅｅｒＣａｓｔ】ゲーム実況　パート２５（生放送）",
      L"Ruby - <Free> WMV http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/1395690547/",
      L"ラジオ　ヴァイオリン練習　ｗｍｖ　１２８ｋｂｐｓ",
      L"ordinary ascii channel name with description text",
  };
  std::vector<std::wstring> lines;
  // The five samples in turn, 200 times each.
  for (int i = 0; i < 1000; ++i) lines.push_back(samples[i % samples.size()]);
  return lines;
}

std::vector<std::wstring> FullWidthLines() {
  return std::vector<std::wstring>(1000, L"ＡＢＣＤＥＦＧ　カタカナガギグゲゴ１２３４５（）［］");
}

std::size_t TotalChars(const std::vector<std::wstring>& lines) {
  std::size_t n = 0;
  // Counts wide characters, not bytes.
  for (const auto& l : lines) n += l.size();
  return n;
}

void FoldTable(benchmark::State& state, const std::vector<std::wstring>& lines) {
  for (auto _ : state) {
    for (const auto& line : lines) {
      // The fold changes its argument, so each pass needs a fresh copy: without it, every pass
      // after the first would fold text that is already half-width. The copy is part of the
      // measured time.
      std::wstring copy = line;
      benchmark::DoNotOptimize(qvl::text::FoldToHalfWidthInPlace(copy));
      benchmark::DoNotOptimize(copy.data());
    }
  }
  // Counted on the input in both benchmarks, so their rates compare even where folding changes a
  // text's length.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * TotalChars(lines)));
}

// Includes the UTF-32 <-> UTF-16 steps, as any caller holding wide texts would pay them.
void FoldIcu(benchmark::State& state, const std::vector<std::wstring>& lines) {
  // ICU functions return at once when handed a status that already holds a failure, so it must
  // start as success.
  UErrorCode status = U_ZERO_ERROR;
  // Made once outside the loop: setting up the transform is not timed, only its use.
  std::unique_ptr<icu::Transliterator> transform(
      icu::Transliterator::createInstance("Fullwidth-Halfwidth", UTRANS_FORWARD, status));
  if (U_FAILURE(status)) {
    state.SkipWithError("no ICU transform");
    return;
  }
  for (auto _ : state) {
    for (const auto& line : lines) {
      const std::u16string units = qvl::text::ToUtf16(line);
      icu::UnicodeString s(reinterpret_cast<const UChar*>(units.data()),
                           static_cast<int32_t>(units.size()));
      transform->transliterate(s);
      // The length is read after the transform, which can change it: a full-width ガ becomes two
      // half-width units. It is passed along because getBuffer does not promise a terminating
      // zero. The view points into s, so the result is built while s is alive.
      std::wstring out = qvl::text::FromUtf16(std::u16string_view(
          reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<std::size_t>(s.length())));
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * TotalChars(lines)));
}

// The temporary list is built before the timing loop and lives until the call returns, so the
// reference taken by FoldTable stays valid throughout.
void BM_FoldTable_ChannelLines(benchmark::State& state) { FoldTable(state, ChannelLines()); }
void BM_FoldIcu_ChannelLines(benchmark::State& state) { FoldIcu(state, ChannelLines()); }
void BM_FoldTable_FullWidth(benchmark::State& state) { FoldTable(state, FullWidthLines()); }
void BM_FoldIcu_FullWidth(benchmark::State& state) { FoldIcu(state, FullWidthLines()); }

BENCHMARK(BM_FoldTable_ChannelLines);
BENCHMARK(BM_FoldIcu_ChannelLines);
BENCHMARK(BM_FoldTable_FullWidth);
BENCHMARK(BM_FoldIcu_FullWidth);

}  // namespace

BENCHMARK_MAIN();
