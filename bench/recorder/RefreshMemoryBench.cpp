// Quorvel itself, started as a user starts it (its own folder and settings, an X server of its
// own under a window manager), refreshed by its own refresh command (F5) against stand-in YPs:
// 10 YPs of 5,000 channels each, 1 % of each YP's channels ending and as many starting and every
// count changing at each refresh. Its resident memory is read from outside after each refresh,
// once the program has settled: "peak_kb_per_channel" is its high-water mark above the program
// with its window up and no channels, "first_kb_per_channel" and "last_kb_per_channel" what it
// holds after the first and the last refresh, "growth" the last over the first (both above the
// empty program) and "tail_spread" how far apart the last five lie ((most - least) / least).
// QVL_BENCH_SHORT=1: 10 YPs of 500 channels, 5 refreshes.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ShortRun.h"
#include "platform/process/Spawn.h"
#include "recorder/settings/RecorderSettings.h"
#include "testing/desktop/PrivateWindowManager.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/desktop/Xdotool.h"
#include "testing/yp/YpServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A value of /proc/<pid>/status in KiB ("VmRSS", "VmHWM"); -1 when the process is gone.
long StatusKiB(pid_t pid, const char* key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// The CPU time the process has used, in clock ticks; -1 when it is gone.
long long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int n = 3; n <= 15 && rest >> field; ++n) {
    if (n == 14) utime = std::stoll(field);
    if (n == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

// Until the process has used no CPU time for a while: whatever a refresh set going (the views,
// the notifications, the list drawn) is done. False at the deadline.
bool Settled(pid_t pid, std::chrono::seconds deadline = std::chrono::seconds(120)) {
  const auto end = Clock::now() + deadline;
  long long last = CpuTicks(pid);
  int quiet = 0;
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long long now = CpuTicks(pid);
    if (now < 0) return false;
    quiet = now == last ? quiet + 1 : 0;
    last = now;
    if (quiet >= 5) return true;
  }
  return false;
}

std::string Hex32(unsigned long long n) {
  char id[33];
  std::snprintf(id, sizeof id, "%016llX%016llX", n * 0x9E3779B97F4A7C15ull, n + 0x5151ull);
  return id;
}

// YP yp's index.txt at refresh r: its channels r x k to r x k + C - 1 (k = 1 % of C), every
// count as it stands at r.
std::string Body(int yp, int channels, int r) {
  const int step = std::max(1, channels / 100);
  std::string body;
  body.reserve(static_cast<std::size_t>(channels) * 420);
  for (int n = 0; n < channels; ++n) {
    const unsigned long long k = static_cast<unsigned long long>(yp) * 10000000ull + static_cast<unsigned long long>(r * step + n);
    const unsigned minutes = static_cast<unsigned>(k % 30 * 60 + 10 + k % 50) + 2u * static_cast<unsigned>(r);
    char uptime[16];
    std::snprintf(uptime, sizeof uptime, "%u:%02u", minutes / 60, minutes % 60);
    body += "配信チャンネル" + std::to_string(k) + "<>" + Hex32(k) +
            "<>192.168.1.10:7144<>http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/" + std::to_string(1395690547 + k) +
            "/<>ゲーム<>雑談 - &lt;Free&gt; &amp; まったり<>" + std::to_string((k + 7ull * static_cast<unsigned>(r)) % 50) +
            "<>" + std::to_string((k + 3ull * static_cast<unsigned>(r)) % 7) + "<>" + std::to_string(300 + k % 700) +
            "<>FLV<>artist<>title<><><>%E9%85%8D%E4%BF%A1<>" + uptime + "<>click<>コメント<>0\r\n";
  }
  return body;
}

struct Folder {
  fs::path path;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "qvl-bench-recorder-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code error;
    if (!path.empty()) fs::remove_all(path, error);
  }
};

void BM_RecorderRefreshMemory(benchmark::State& state) {
  const bool brief = qvl::bench::ShortRun();
  const int yellowPages = 10;
  const int channels = brief ? 500 : 5000;
  const int refreshes = brief ? 5 : 20;
  for (auto _ : state) {
    Folder home;
    if (home.path.empty()) {
      state.SkipWithError("no temporary folder");
      return;
    }
    // The program in a folder of its own, with settings as a user who set up ten YPs keeps them;
    // the hidden debug value lets one refresh follow another at once.
    const fs::path program = home.path / "番組";
    fs::create_directories(program);
    fs::copy_file(QUORVEL_EXE, program / "Quorvel");
    std::vector<std::unique_ptr<qvl::testing::YpServer>> yps;
    {
      qvl::settings::SettingsEnvironment environment;
      environment.folder = program;
      qvl::settings::RecorderSettings store(environment);
      store.boot = 2;
      store.extra = 508117237;
      for (int yp = 0; yp < yellowPages; ++yp) {
        yps.push_back(std::make_unique<qvl::testing::YpServer>());
        yps.back()->SetBody(Body(yp, channels, 0));
        const std::string url = yps.back()->Server().Url("/");
        store.yellowPages.Add(L"YP" + std::to_wstring(yp), std::wstring(url.begin(), url.end()), L"", true, true, false, 0,
                              0xFFFFFF, false, false);
      }
      if (!store.SaveSettings()) {
        state.SkipWithError("the settings could not be written");
        return;
      }
    }
    const qvl::testing::PrivateXServer server;
    if (server.Display().empty()) {
      state.SkipWithError("no Xvfb");
      return;
    }
    const qvl::testing::PrivateWindowManager manager(server.Display(), home.path);
    const qvl::testing::Xdotool user(server.Display());
    const fs::path runtime = home.path / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ::setenv("DISPLAY", server.Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const auto child = qvl::process::Spawn({(program / "Quorvel").string(), {}, home.path});
    if (child.pid <= 0) {
      state.SkipWithError("Quorvel did not start");
      return;
    }
    auto end = [&] {
      ::kill(child.pid, SIGKILL);
      qvl::process::WaitForExit(child.pid);
    };
    std::string window;
    for (auto until = Clock::now() + std::chrono::seconds(90); window.empty() && Clock::now() < until;) {
      for (const auto& [id, title] : user.Windows(child.pid))
        if (title == "Quorvel") window = id;
      if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (window.empty() || !Settled(child.pid)) {
      end();
      state.SkipWithError("Quorvel showed no window");
      return;
    }
    const long empty = StatusKiB(child.pid, "VmRSS");
    std::vector<long> resident;
    for (int r = 0; r < refreshes; ++r) {
      for (int yp = 0; yp < yellowPages; ++yp) yps[static_cast<std::size_t>(yp)]->SetBody(Body(yp, channels, r));
      std::vector<std::size_t> asked;
      for (const auto& yp : yps) asked.push_back(yp->Log().Count());
      // The refresh command, as the keyboard gives it to the window the manager made active.
      bool fetched = false;
      for (int attempt = 0; attempt < 3 && !fetched; ++attempt) {
        user.Do("windowactivate --sync " + window);
        user.Do("key --clearmodifiers F5");
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (!fetched && Clock::now() < until) {
          fetched = true;
          for (std::size_t k = 0; k < yps.size(); ++k) fetched = fetched && yps[k]->Log().Count() > asked[k];
          if (!fetched) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }
      if (!fetched || !Settled(child.pid)) {
        end();
        state.SkipWithError("a refresh never ended");
        return;
      }
      resident.push_back(StatusKiB(child.pid, "VmRSS") - empty);
    }
    const long peak = StatusKiB(child.pid, "VmHWM") - empty;
    end();
    const double total = static_cast<double>(yellowPages) * channels;
    const auto kb = [&](double kib) { return kib * 1024 / 1000 / total; };
    state.counters["empty_mib"] = static_cast<double>(empty) / 1024;
    state.counters["peak_kb_per_channel"] = kb(static_cast<double>(peak));
    state.counters["first_kb_per_channel"] = kb(static_cast<double>(resident.front()));
    state.counters["last_kb_per_channel"] = kb(static_cast<double>(resident.back()));
    state.counters["growth"] = resident.front() > 0 ? static_cast<double>(resident.back()) / resident.front() : 0;
    const std::size_t tail = std::min<std::size_t>(5, resident.size());
    const auto [least, most] = std::minmax_element(resident.end() - static_cast<std::ptrdiff_t>(tail), resident.end());
    state.counters["tail_spread"] = *least > 0 ? static_cast<double>(*most - *least) / static_cast<double>(*least) : 0;
    std::string figures;
    for (const long k : resident) figures += std::to_string(k / 1024) + " ";
    state.SetLabel("MiB above empty after each refresh: " + figures);
  }
}
BENCHMARK(BM_RecorderRefreshMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
