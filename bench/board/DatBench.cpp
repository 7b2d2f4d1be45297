// Decoding and parsing a Shift_JIS dat of 1,000, 10,000 and 100,000 posts (~650 KB each 1,000).
// The load's parse (BM_LoadParseLines: the posts read, made safe for the view and kept, as a
// load keeps them) is measured against glibc's iconv (the converter behind `iconv -f CP932`)
// decoding the same bytes at each size; "per_1000_posts" is the time a thousand posts cost, which
// stays the same at every size when the cost grows with the thread alone.
#include <benchmark/benchmark.h>

#include <iconv.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/ShortRun.h"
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
  b->Arg(1000)->Unit(benchmark::kMillisecond);
  if (!qvl::bench::ShortRun()) b->Arg(10000)->Arg(100000);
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

// glibc's iconv from CP932 into one wide buffer, used again.
class Iconv {
public:
  explicit Iconv(const std::string& dat) : dat_(dat), cd_(iconv_open("WCHAR_T", "CP932")), out_(dat.size() + 1, L'\0') {}
  ~Iconv() {
    if (Usable()) iconv_close(cd_);
  }
  bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  void Decode() {
    char* in = const_cast<char*>(dat_.data());
    size_t inLeft = dat_.size();
    char* o = reinterpret_cast<char*>(out_.data());
    size_t outLeft = out_.size() * sizeof(wchar_t);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    iconv(cd_, &in, &inLeft, &o, &outLeft);
    benchmark::DoNotOptimize(out_.data());
  }

private:
  const std::string& dat_;
  iconv_t cd_;
  std::wstring out_;
};

void BM_DecodeIconv(benchmark::State& state) {
  const std::string& dat = Dat(static_cast<int>(state.range(0)));
  Iconv iconv(dat);
  if (!iconv.Usable()) {
    state.SkipWithError("iconv has no CP932");
    return;
  }
  const long faults = Faults();
  for (auto _ : state) iconv.Decode();
  CountPosts(state, dat, faults);
}
BENCHMARK(BM_DecodeIconv)->Apply(Sizes);

// A board whose parse is the load's own, on the bench's bytes.
class Load : public bbs::BaseBBS {
public:
  Load() : BaseBBS(L"", L"", {}, 1000) {
    info_.site.codePage = 932;
    // What a program makes once, at its first parse (the code page's table, the readers'
    // character classes), made before the timing.
    bbs::ResStore::Batch first(1);
    ParseLines(Dat(10), first, false);
  }
  // A frame of its own, for callgrind's count of what one parse costs.
  [[gnu::noinline]] int Parse(const std::string& dat, bbs::ResStore::Batch& into) {
    return ParseLines(dat, into, true);
  }
};

// The memory of a batch let go of stays with malloc for the next, as the yardstick's buffer stays
// with it: every size times the parse's own work. (Otherwise whether malloc gives a large thread's
// memory back between two parses decides the figure: a fresh page costs about 28 us on the
// virtual machines these figures were taken on, the decode of 30 posts.)
void KeepFreedMemory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// CPU time of this thread.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The load's parse into the batch it hands to the store. "to_iconv" is its time over iconv's
// decode of the same bytes run right after each parse: the two share whatever the machine does
// at that moment, which on a shared machine moves both by half again from one second to the next.
void BM_LoadParseLines(benchmark::State& state) {
  KeepFreedMemory();
  const std::string& dat = Dat(static_cast<int>(state.range(0)));
  Load load;
  Iconv iconv(dat);
  {
    // One parse before the timing, as iconv's buffer is made before its own: on a loaded machine
    // the largest size runs a single timed parse, which would otherwise time its fresh pages.
    bbs::ResStore::Batch warm(1);
    load.Parse(dat, warm);
  }
  double parsing = 0;
  double decoding = 0;
  const long faults = Faults();
  for (auto _ : state) {
    bbs::ResStore::Batch batch(1);
    const double start = ThreadSeconds();
    const int last = load.Parse(dat, batch);
    const double parsed = ThreadSeconds();
    state.PauseTiming();
    if (last != state.range(0)) {
      state.SkipWithError("posts missing");
      break;
    }
    parsing += parsed - start;
    if (iconv.Usable()) {
      const double before = ThreadSeconds();
      iconv.Decode();
      decoding += ThreadSeconds() - before;
    }
    // Let go of out of the time: the store keeps what a load gives it.
    std::vector<bbs::ResInfo>().swap(batch.posts);
    state.ResumeTiming();
  }
  CountPosts(state, dat, faults);
  if (decoding > 0) state.counters["to_iconv"] = parsing / decoding;
}
BENCHMARK(BM_LoadParseLines)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
