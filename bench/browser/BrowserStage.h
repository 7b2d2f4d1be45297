#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "testing/board/BoardServer.h"

// What the board browser benchmarks run against: a stand-in board "b" with the threads a
// benchmark adds, and a folder of its own holding a copy of the program (its probe build) beside
// its skins and settings, so nothing lands in the build. The program reports through its probe
// file how many posts its thread view shows.
class BrowserStage {
public:
  BrowserStage();
  ~BrowserStage();

  // The benchmark's one stage, made at the first call with a thread of that many posts (short
  // messages, each quoting the post before it).
  static BrowserStage& WithThread(const std::string& key, int posts);

  // Adds a thread of that many posts (each message about messageBytes long in Shift_JIS) and
  // lists it in subject.txt; its address. Every quoteEvery-th post quotes its previous post; all
  // carry a link.
  std::string AddThread(const std::string& key, int posts, std::size_t messageBytes, int quoteEvery = 1);
  std::size_t DatSize(const std::string& key) const;
  // The settings file the next start reads: every post of a newly opened thread, no auto-reload,
  // and the elements given (below detail, in the file's own form).
  void WriteSettings(const std::string& detail = {});

  qvl::testing::BoardServer& Server() { return server_; }
  std::filesystem::path Program() const { return folder_ / "QVLBrowser"; }
  std::filesystem::path Probe() const { return folder_ / "probe.txt"; }
  std::filesystem::path Folder() const { return folder_; }
  // The post count the probe file holds, -1 when there is none.
  static int ReadProbe(const std::filesystem::path& probe);

  // Spawns the program; each poll (about every 2 ms) is told the seconds since the spawn and
  // returns true to stop. Seconds to the stop, negative when the time-out came first. The program
  // is ended (SIGTERM, reaped, its web engine's processes gone) only by Stop, so a poll may look
  // at it while it runs.
  pid_t Start(const std::string& program, const std::vector<std::string>& arguments);
  double PollUntil(const std::function<bool(double seconds)>& done, double timeout = 120);
  void Stop();
  // Seconds since the last Start.
  double Elapsed() const;
  // The program's run and its floor's, one after the other, each first in every other iteration
  // so neither always meets the machine the other left; each answers a negative figure when its
  // view never showed every post, and then the benchmark is told so and false comes back.
  static bool RunBoth(benchmark::State& state, int iteration, const std::function<double()>& program,
                      const std::function<double()>& floor, double& programFigure, double& floorFigure);

private:
  qvl::testing::BoardServer server_;
  std::filesystem::path folder_;
  std::string subject_;
  std::map<std::string, std::size_t> sizes_;
  pid_t child_ = -1;
  double startedAt_ = 0;
};
