// Decoding and parsing a thread of 1,000, 10,000 and 100,000 posts (~650 KB each 1,000): a 2ch
// dat in Shift_JIS and a Shitaraba rawmode reply in EUC-JP.
// The load's parse (BM_LoadParseLines: the posts read, made safe for the view and kept, as a load
// keeps them) is timed as the programs run it: in a fresh process a run, on a worker thread, with
// the allocator as the program sets it at its start (the browser makes its heap returnable, the
// player shares two arenas among its threads), so a large thread's memory is as fresh as at a
// user's first open.
// Its yardstick is glibc's iconv (the converter behind `iconv -f CP932`) decoding the same bytes
// in that process. "per_1000_posts" is the time a thousand posts cost, which stays the same at
// every size when the cost grows with the thread alone.
// QVL_BENCH_SHORT=1: the smallest size, one run each.
#include <benchmark/benchmark.h>

#include <iconv.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/ShortRun.h"
#include "board/engine/BaseBBS.h"
#include "board/engine/ShitarabaBBS.h"
#include "platform/process/HeapTrim.h"
#include "platform/process/Spawn.h"
#include "utl/Mlang.h"

namespace {

namespace fs = std::filesystem;

// The board kinds: their code page, their iconv name and how a post line reads.
enum Kind : int { kDat = 0, kRawmode = 1 };
enum Program : int { kBrowser = 0, kPlayer = 1 };
const char* KindName(int kind) { return kind == kDat ? "dat" : "rawmode"; }
const char* ProgramName(int program) { return program == kBrowser ? "browser" : "player"; }
int CodePage(int kind) { return kind == kDat ? 932 : 51932; }
const char* IconvName(int kind) { return kind == kDat ? "CP932" : "EUC-JP-MS"; }

std::wstring PostLine(int kind, int i) {
  const std::wstring n = std::to_wstring(i);
  std::wstring message = L" <a href=\"../test/read.cgi/news/1700000000/" + n + L"\" target=\"_blank\">&gt;&gt;" + n +
                         L"</a> <br> ";
  for (int j = 0; j < 9; ++j) message += L"配信を見ながら書き込みテスト～①㈱髙ｽﾚｯﾄﾞ abc 123 <br> ";
  const std::wstring title = i == 1 ? L"ベンチマーク用スレッド" : L"";
  const std::wstring id = L"+CqbuZkk" + std::to_wstring(i % 7);
  if (kind == kDat)
    return L"名無しさん＠お腹いっぱい。<>sage<>2024/09/10(火) 07:22:22.16 ID:" + id + L"<>" + message + L"<>" + title +
           L"\n";
  return n + L"<>名無しさん＠お腹いっぱい。<>sage<>2024/09/10(火) 07:22:22<>" + message + L"<>" + title + L"<>" + id +
         L"\n";
}

const std::string& Text(int kind, int posts) {
  static std::map<std::pair<int, int>, std::string> texts;
  const auto key = std::make_pair(kind, posts);
  auto it = texts.find(key);
  if (it != texts.end()) return it->second;
  std::wstring text;
  for (int i = 1; i <= posts; ++i) text += PostLine(kind, i);
  return texts.emplace(key, Mlang::GetInstance().FromWide(text, CodePage(kind))).first->second;
}

// Page faults so far: the cost of fresh memory, which a loaded machine's times blur.
long Faults(int who = RUSAGE_SELF) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void CountPosts(benchmark::State& state, std::size_t bytes, long faults) {
  const double thousands = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) / 1000;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["per_1000_posts"] =
      benchmark::Counter(thousands, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["faults_per_1000_posts"] = static_cast<double>(faults) / thousands;
}

void Sizes(benchmark::internal::Benchmark* b) {
  if (qvl::bench::ShortRun()) {
    b->Arg(1000)->Iterations(1);
  } else {
    b->Arg(1000)->Arg(10000)->Arg(100000);
  }
  b->Unit(benchmark::kMillisecond);
}

void BM_DecodeMlang(benchmark::State& state) {
  const std::string& dat = Text(kDat, static_cast<int>(state.range(0)));
  const long faults = Faults();
  for (auto _ : state) {
    std::wstring text = Mlang::GetInstance().ToWide(dat, 932);
    benchmark::DoNotOptimize(text);
  }
  CountPosts(state, dat.size(), Faults() - faults);
}
BENCHMARK(BM_DecodeMlang)->Apply(Sizes);

// glibc's iconv into one wide buffer, used again.
class Iconv {
public:
  Iconv(const std::string& bytes, const char* from)
      : bytes_(bytes), cd_(iconv_open("WCHAR_T", from)), out_(bytes.size() + 1, L'\0') {}
  ~Iconv() {
    if (Usable()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // False when the bytes did not all decode (the yardstick would have done less than the parse).
  bool Decode() {
    char* in = const_cast<char*>(bytes_.data());
    size_t inLeft = bytes_.size();
    char* o = reinterpret_cast<char*>(out_.data());
    size_t outLeft = out_.size() * sizeof(wchar_t);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    const bool whole = iconv(cd_, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    benchmark::DoNotOptimize(out_.data());
    return whole;
  }

private:
  const std::string& bytes_;
  iconv_t cd_;
  std::wstring out_;
};

void BM_DecodeIconv(benchmark::State& state) {
  const std::string& dat = Text(kDat, static_cast<int>(state.range(0)));
  Iconv iconv(dat, IconvName(kDat));
  if (!iconv.Usable()) {
    state.SkipWithError("iconv has no CP932");
    return;
  }
  const long faults = Faults();
  for (auto _ : state) iconv.Decode();
  CountPosts(state, dat.size(), Faults() - faults);
}
BENCHMARK(BM_DecodeIconv)->Apply(Sizes);

// A board of either kind whose parse is the load's own, on the bench's bytes.
template <class Board>
class Load : public Board {
public:
  explicit Load(int codePage) : Board(L"", L"", {}, 1000) { this->info_.site.codePage = codePage; }
  int Parse(const std::string& bytes, bbs::ResStore::Batch& into) { return this->ParseLines(bytes, into, true); }
};

// What one run in a fresh process found.
struct Run {
  int posts = -1;
  double parse = 0;   // thread CPU seconds of the parse
  double iconv = 0;   // of iconv's decode of the same bytes right after
  long faults = 0;    // page faults of the parse
  double fresh = 0;   // of writing to as many fresh pages as the parse faulted in
};

// What the memory a parse faults in costs by itself: a byte written to each of that many fresh
// pages. The part of the parse's time that only fewer bytes a post can save.
double FreshPagesSeconds(long pages) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto size = static_cast<std::size_t>(pages) * page;
  if (size == 0) return 0;
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return -1;
  auto* bytes = static_cast<volatile char*>(memory);
  const double start = ThreadSeconds();
  for (std::size_t at = 0; at < size; at += page) bytes[at] = 1;
  const double seconds = ThreadSeconds() - start;
  ::munmap(memory, size);
  return seconds;
}

// The child: one parse of the file's bytes as the program's load makes it, then the yardstick.
template <class Board>
Run ParseOnce(int kind, const std::string& bytes) {
  Run run;
  // On a worker, as the load runs: with glibc's default that thread gets an arena of its own.
  std::thread worker([&] {
    Load<Board> load(CodePage(kind));
    {
      // What a program makes once, at its first parse (the code page's table, the readers'
      // character classes), made before the timing.
      bbs::ResStore::Batch first(1);
      load.Parse(Text(kind, 3), first);
    }
    // The yardstick's buffer is made before, as the old bench made it: iconv's decode is timed on
    // memory it has, right after the parse, the posts kept meanwhile as the store keeps them.
    Iconv iconv(bytes, IconvName(kind));
    bbs::ResStore::Batch batch(1);
    const long faults = Faults(RUSAGE_THREAD);
    const double start = ThreadSeconds();
    run.posts = load.Parse(bytes, batch);
    run.parse = ThreadSeconds() - start;
    run.faults = Faults(RUSAGE_THREAD) - faults;
    const double before = ThreadSeconds();
    const bool whole = iconv.Usable() && iconv.Decode();
    run.iconv = whole ? ThreadSeconds() - before : -1;
    run.fresh = FreshPagesSeconds(run.faults);
  });
  worker.join();
  return run;
}

// bench_board --parse-child program kind bytes-file result-file
int ChildMain(char** argv) {
  const int program = std::atoi(argv[2]);
  const int kind = std::atoi(argv[3]);
  // First, before any thread, as the program does.
  if (program == kBrowser) qvl::process::KeepHeapReturnable();
  if (program == kPlayer) qvl::process::ShareTwoArenas();
  // The body as a load has it: one string of its size.
  std::string bytes(fs::file_size(argv[4]), '\0');
  std::ifstream(argv[4], std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const Run run = kind == kDat ? ParseOnce<bbs::BaseBBS>(kind, bytes) : ParseOnce<bbs::ShitarabaBBS>(kind, bytes);
  std::ofstream(argv[5], std::ios::trunc) << run.posts << ' ' << run.parse << ' ' << run.iconv << ' ' << run.faults
                                          << ' ' << run.fresh << '\n';
  return 0;
}

fs::path Scratch() {
  static const fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / ("bench_board." + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return folder;
}

// The parse in a fresh process a run. "to_iconv" is the sum of the parses over the sum of iconv's
// decodes, each pair timed in the same process, one right after the other; "fresh_pages_to_iconv"
// the same for the fresh pages the parse faulted in, written to alone.
void BM_LoadParseLines(benchmark::State& state, int kind, int program) {
  const int posts = static_cast<int>(state.range(0));
  const std::string& bytes = Text(kind, posts);
  const fs::path input = Scratch() / (std::string(KindName(kind)) + std::to_string(posts));
  const fs::path output = Scratch() / "result";
  if (!fs::exists(input)) std::ofstream(input, std::ios::binary | std::ios::trunc) << bytes;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  double parsing = 0, decoding = 0, fresh = 0;
  long faults = 0;
  for (auto _ : state) {
    fs::remove(output);
    const auto child = qvl::process::Spawn({self,
                                            {"--parse-child", std::to_string(program), std::to_string(kind),
                                             input.string(), output.string()},
                                            {}});
    if (!child || qvl::process::WaitForExit(child.pid) != 0) {
      state.SkipWithError("the parsing process failed");
      break;
    }
    Run run;
    std::ifstream(output) >> run.posts >> run.parse >> run.iconv >> run.faults >> run.fresh;
    if (run.posts != posts) {
      state.SkipWithError("posts missing");
      break;
    }
    if (run.iconv < 0) {
      state.SkipWithError("iconv could not decode the bytes");
      break;
    }
    state.SetIterationTime(run.parse);
    parsing += run.parse;
    decoding += run.iconv;
    faults += run.faults;
    fresh += run.fresh;
  }
  CountPosts(state, bytes.size(), faults);
  if (decoding > 0) {
    state.counters["to_iconv"] = parsing / decoding;
    state.counters["fresh_pages_to_iconv"] = fresh / decoding;
  }
}

void RegisterParses() {
  for (const int kind : {kDat, kRawmode}) {
    for (const int program : {kBrowser, kPlayer}) {
      const std::string name = std::string("BM_LoadParseLines/") + KindName(kind) + "/" + ProgramName(program);
      auto* b = benchmark::RegisterBenchmark(name.c_str(), BM_LoadParseLines, kind, program)->UseManualTime();
      Sizes(b);
      if (!qvl::bench::ShortRun()) b->Iterations(5);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--parse-child") == 0) return ChildMain(argv);
  RegisterParses();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(Scratch(), ignored);
  return 0;
}
