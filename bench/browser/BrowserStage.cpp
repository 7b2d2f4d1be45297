#include "bench/browser/BrowserStage.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "bench/browser/ProcessTree.h"
#include "platform/process/Spawn.h"
#include "utl/Mlang.h"
#include "testing/main/ProgramCopy.h"

namespace fs = std::filesystem;

namespace {

std::string Sjis(const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 932); }

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

BrowserStage::BrowserStage() {
  server_.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=計測板\nBBS_NONAME_NAME=名無し\n"));
  folder_ = fs::temp_directory_path() / ("qvl-browser-bench-" + std::to_string(::getpid()));
  // A folder left under a reused process id would make the recursive copy below fail on files that
  // already exist.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  qvl::testing::CopyProgram(QVL_BROWSER_EXE, Program());
  fs::copy(fs::path(QVL_SOURCE_ROOT) / "board" / "skin", folder_ / "skin", fs::copy_options::recursive);
  WriteSettings();
}

// Replaces the whole file, so elements given to an earlier call are gone unless they are passed
// again.
void BrowserStage::WriteSettings(const std::string& detail) {
  std::ofstream(folder_ / "QVLBrowser.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><detail><board def=\"0\" "
                                               "reload=\"false\"/>"
                                            << detail << "</detail></root>\n";
}

// Only the first call's key and post count take effect; later calls get the same stage whatever
// they pass.
BrowserStage& BrowserStage::WithThread(const std::string& key, int posts) {
  static BrowserStage stage;
  static const bool added = [&] {
    stage.AddThread(key, posts, 0);
    return true;
  }();
  (void)added;
  return stage;
}

BrowserStage::~BrowserStage() {
  Stop();
  fs::remove_all(folder_);
}

std::string BrowserStage::AddThread(const std::string& key, int posts, std::size_t messageBytes, int quoteEvery) {
  // Converted once: the numbers between the pieces are ASCII, the same bytes in Shift_JIS.
  const std::string head = Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AB");
  const std::string body = Sjis(L" 本文 ");
  const std::string link = Sjis(L" http://example.invalid/page の話");
  const std::string filler = Sjis(L" 配信を見ながら書き込みテスト～①㈱髙ｽﾚｯﾄﾞ");
  const std::string title = Sjis(L"計測スレ");
  std::string dat;
  dat.reserve(static_cast<std::size_t>(posts) * (messageBytes + 80));
  for (int n = 1; n <= posts; ++n) {
    // The length is measured from the start of the line, so name, date and ID count towards
    // messageBytes. Filler goes in whole pieces, which never split a Shift_JIS character but may
    // overshoot a little.
    const std::size_t start = dat.size();
    dat += head + std::to_string(n % 7) + "<> ";
    // quoteEvery must be at least 1. With 3, posts 3, 6 and 9 quote 2, 5 and 8; with 1, post 1 has
    // none before it and quotes itself.
    if (n % quoteEvery == 0) dat += "&gt;&gt;" + std::to_string(n > 1 ? n - 1 : 1);
    dat += body + std::to_string(n) + link;
    while (dat.size() - start < messageBytes) dat += filler;
    dat += " <>" + (n == 1 ? title : std::string()) + "\n";
  }
  // Noted before the move below gives the text away.
  sizes_[key] = dat.size();
  server_.SetFile("/b/dat/" + key + ".dat", std::move(dat));
  subject_ += key + ".dat<>" + title + " (" + std::to_string(posts) + ")\n";
  server_.SetFile("/b/subject.txt", subject_);
  return server_.Url("/test/read.cgi/b/" + key + "/");
}

std::size_t BrowserStage::DatSize(const std::string& key) const {
  const auto it = sizes_.find(key);
  return it == sizes_.end() ? 0 : it->second;
}

int BrowserStage::ReadProbe(const fs::path& probe) {
  std::ifstream in(probe);
  // Stays -1 when the file is missing or still empty, as the read then leaves it untouched.
  int count = -1;
  in >> count;
  return count;
}

pid_t BrowserStage::Start(const std::string& program, const std::vector<std::string>& arguments) {
  Stop();
  // Taken after the previous run has wound down and before the spawn, so the figure includes
  // creating the process but not the last one's end.
  startedAt_ = Now();
  const auto child = qvl::process::Spawn({program, arguments, {}});
  child_ = child ? child.pid : -1;
  return child_;
}

// The time-out counts from Start, not from this call, so successive polls of one run share it. The
// condition is asked first, so one met on a late poll still counts.
double BrowserStage::PollUntil(const std::function<bool(double)>& done, double timeout) {
  while (child_ > 0) {
    const double seconds = Now() - startedAt_;
    if (done(seconds)) return seconds;
    if (seconds > timeout) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // polling the outcome, not a wait for it
  }
  return -1;
}

void BrowserStage::Stop() {
  if (child_ <= 0) return;
  // The web engine's processes outlive the program by some milliseconds as they wind down: the
  // next run waits for them, or its start would share the machine with their end.
  const std::vector<pid_t> helpers = ProcessTree(child_).Descendants();
  ::kill(child_, SIGTERM);
  qvl::process::WaitForExit(child_);
  child_ = -1;
  // One deadline for all helpers together, so a stuck one delays the next run by 10 s at most.
  const double deadline = Now() + 10;
  for (const pid_t pid : helpers) {
    while (ProcessTree::Alive(pid) && Now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

double BrowserStage::Elapsed() const { return Now() - startedAt_; }

bool BrowserStage::RunBoth(benchmark::State& state, int iteration, const std::function<double()>& program,
                           const std::function<double()>& floor, double& programFigure, double& floorFigure) {
  // When the first of the two fails the second is not run, and its figure stays -1.
  programFigure = floorFigure = -1;
  if (iteration % 2 == 0) {
    programFigure = program();
    if (programFigure >= 0) floorFigure = floor();
  } else {
    floorFigure = floor();
    if (floorFigure >= 0) programFigure = program();
  }
  if (programFigure < 0) {
    state.SkipWithError("the board browser never showed every post");
    return false;
  }
  if (floorFigure < 0) {
    state.SkipWithError("the floor view never showed every post");
    return false;
  }
  return true;
}
