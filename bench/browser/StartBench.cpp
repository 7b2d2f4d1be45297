// From process start to the last post of a 1000-post thread in the board browser's document,
// against the floor: a bare web view loading the finished page of the same thread from a file.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "utl/Mlang.h"
#include "platform/process/Spawn.h"
#include "testing/board/BoardServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kPosts = 1000;

struct Stage {
  qvl::testing::BoardServer server;
  fs::path folder;

  Stage() {
    auto sjis = [](const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 932); };
    server.SetFile("/b/SETTING.TXT", sjis(L"BBS_TITLE=計測板\nBBS_NONAME_NAME=名無し\n"));
    server.SetFile("/b/subject.txt", sjis(L"1700000000.dat<>計測スレ (1000)\n"));
    std::string dat;
    for (int n = 1; n <= kPosts; ++n)
      dat += sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AB" + std::to_wstring(n % 7) + L"<> &gt;&gt;" +
                  std::to_wstring(n > 1 ? n - 1 : 1) + L" 本文 " + std::to_wstring(n) +
                  L" http://example.invalid/page の話 <>" + (n == 1 ? L"計測スレ" : L"")) +
             "\n";
    server.SetFile("/b/dat/1700000000.dat", dat);
    folder = fs::temp_directory_path() / ("qvl-browser-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // A copy of the program (its probe build) beside its skins, so its settings land here and not in the build.
    fs::copy_file(QVL_BROWSER_EXE, folder / "QVLBrowser");
    fs::copy(fs::path(QVL_SOURCE_ROOT) / "board" / "skin", folder / "skin", fs::copy_options::recursive);
    std::ofstream(folder / "QVLBrowser.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><detail><board def=\"0\" reload=\"false\"/></detail></root>\n";
  }
  ~Stage() { fs::remove_all(folder); }
};

int ReadProbe(const fs::path& probe) {
  std::ifstream in(probe);
  int count = -1;
  in >> count;
  return count;
}

// Seconds from the spawn to the probe naming every post; negative when it never did.
double Run(const std::string& program, const std::vector<std::string>& arguments, const fs::path& probe) {
  fs::remove(probe);
  const auto start = Clock::now();
  const auto child = qvl::process::Spawn({program, arguments, {}});
  if (!child) return -1;
  double seconds = -1;
  while (Clock::now() - start < std::chrono::seconds(120)) {
    if (ReadProbe(probe) == kPosts) {
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // polling the outcome, not a wait for it
  }
  ::kill(child.pid, SIGTERM);
  qvl::process::WaitForExit(child.pid);
  return seconds;
}

Stage& TheStage() {
  static Stage stage;
  return stage;
}

void BM_BoardBrowserStart(benchmark::State& state) {
  auto& stage = TheStage();
  const fs::path probe = stage.folder / "probe.txt";
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QVLBROWSER_PROBE", probe.c_str(), 1);
  for (auto _ : state) {
    const double seconds = Run((stage.folder / "QVLBrowser").string(),
                               {stage.server.Url("/test/read.cgi/b/1700000000/")}, probe);
    if (seconds < 0) {
      state.SkipWithError("the board browser never showed every post");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_FloorWebView(benchmark::State& state) {
  auto& stage = TheStage();
  const fs::path page = stage.folder / "probe.txt.html";
  if (!fs::exists(page)) {
    state.SkipWithError("run BM_BoardBrowserStart first: it leaves the finished page");
    return;
  }
  const fs::path probe = stage.folder / "floor.txt";
  for (auto _ : state) {
    const double seconds = Run(QVL_FLOOR_EXE, {page.string(), probe.string()}, probe);
    if (seconds < 0) {
      state.SkipWithError("the floor view never showed every post");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

}  // namespace

BENCHMARK(BM_BoardBrowserStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorWebView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
