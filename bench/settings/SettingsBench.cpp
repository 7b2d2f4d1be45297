// Reading and writing a Filter.xml of 500 filters and a Visual.xml of 60 display templates, against
// `xmllint --noout` parsing the same files (its process start included; BM_XmllintTiny gives that
// start on its own to read the other two against).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <string>

#include "platform/file/AtomicFile.h"
#include "platform/process/Spawn.h"
#include "recorder/settings/DefaultTemplates.h"
#include "recorder/settings/RecorderSettings.h"

namespace fs = std::filesystem;
using qvl::settings::RecorderSettings;

namespace {

// A folder holding the two files, made once and removed at exit.
struct BenchFolder {
  BenchFolder();
  ~BenchFolder() {
    // With an error code passed in, remove_all reports a failure instead of throwing; an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // The process id keeps two runs at the same time out of each other's folder. As a member
  // initializer this is set before the constructor's body, which already uses it.
  fs::path path = fs::temp_directory_path() / ("qvl-bench-settings-" + std::to_string(::getpid()));
};

const fs::path& Folder() {
  // Built by whichever benchmark asks first, so a run filtered down to one of them still finds
  // both files.
  static const BenchFolder folder;
  return folder.path;
}

BenchFolder::BenchFolder() {
  {
    fs::create_directories(path);
    RecorderSettings s({path});
    for (int i = 0; i < 500; ++i) {
      CReserveList::CItem filter;
      filter.enable = i % 3 != 0;
      filter.name = L"フィルタ" + std::to_wstring(i);
      filter.search = L"(実況|作業用|ＲＰＧ)" + std::to_wstring(i);
      filter.source = L"実況\n作業用\nＲＰＧ";
      filter.andFlags = 0x1F;
      filter.andSearch = L"配信";
      filter.favorite = i % 2 == 0;
      // The product is taken before the mask, which keeps the low 24 bits: 14 gives 0xFEDCB4
      // unchanged, 15 gives 0x111110A and is cut to 0x11110A.
      filter.text = 0x123456u * static_cast<unsigned>(i) & 0xFFFFFFu;
      filter.listenerEnableMin = true;
      filter.listenerMin = i;
      s.filters.AddItem(filter);
    }
    TemplateItem item;
    item.check = 1;
    for (int i = 0; i < 60; ++i) {
      // The first six presets are taken in turn, ten times each. The number added to the name
      // keeps the repeats apart: preset 1 gives names ending in 1, 7, 13 and so on.
      const auto& preset = qvl::settings::DefaultTemplates()[static_cast<std::size_t>(i) % 6];
      item.name = std::wstring(preset.name) + std::to_wstring(i);
      preset.make(item.columns);
      s.templates.Add(item);
    }
    s.SaveFilterXml();
    s.SaveVisualXml();
  }
}

void SetBytes(benchmark::State& state, const char* file) {
  // Called after the timing loop, when the iteration count is final. The size is read from disk,
  // so a write benchmark counts the file it has just saved.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(Folder() / file)));
}

void BM_ReadFilterXml(benchmark::State& state) {
  for (auto _ : state) {
    // A new object for each pass, so that no read starts from filters already held; making it is
    // part of the measured time.
    RecorderSettings s({Folder()});
    s.ReadFilterXml();
    if (s.filters.GetCount() != 500) state.SkipWithError("filters lost");
  }
  SetBytes(state, "Filter.xml");
}
BENCHMARK(BM_ReadFilterXml)->Unit(benchmark::kMillisecond);

void BM_WriteFilterXml(benchmark::State& state) {
  RecorderSettings s({Folder()});
  // Read before the loop, so only saving is timed. The same filters go back to the same file,
  // which keeps it usable for the other benchmarks.
  s.ReadFilterXml();
  for (auto _ : state) {
    if (!s.SaveFilterXml()) state.SkipWithError("save failed");
  }
  SetBytes(state, "Filter.xml");
}
BENCHMARK(BM_WriteFilterXml)->Unit(benchmark::kMillisecond);

void BM_ReadVisualXml(benchmark::State& state) {
  for (auto _ : state) {
    RecorderSettings s({Folder()});
    s.ReadVisualXml();
    if (s.templates.GetCount() != 60) state.SkipWithError("templates lost");
  }
  SetBytes(state, "Visual.xml");
}
BENCHMARK(BM_ReadVisualXml)->Unit(benchmark::kMillisecond);

void BM_WriteVisualXml(benchmark::State& state) {
  RecorderSettings s({Folder()});
  s.ReadVisualXml();
  for (auto _ : state) {
    if (!s.SaveVisualXml()) state.SkipWithError("save failed");
  }
  SetBytes(state, "Visual.xml");
}
BENCHMARK(BM_WriteVisualXml)->Unit(benchmark::kMillisecond);

void Xmllint(benchmark::State& state, const fs::path& file) {
  for (auto _ : state) {
    const auto child = qvl::process::Spawn({"xmllint", {"--noout", file.string()}, {}});
    // Waiting inside the loop makes one pass last from the start of the child to its exit; a
    // failed spawn is caught first, so there is no wait on it.
    if (!child || qvl::process::WaitForExit(child.pid) != 0) state.SkipWithError("xmllint failed");
  }
}

void BM_XmllintFilterXml(benchmark::State& state) {
  Xmllint(state, Folder() / "Filter.xml");
  SetBytes(state, "Filter.xml");
}
// The parsing happens in a child process, whose CPU time is not in this process's own figure, so
// the rate has to come from wall-clock time.
BENCHMARK(BM_XmllintFilterXml)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintVisualXml(benchmark::State& state) {
  Xmllint(state, Folder() / "Visual.xml");
  SetBytes(state, "Visual.xml");
}
BENCHMARK(BM_XmllintVisualXml)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintTiny(benchmark::State& state) {
  // Written once, before the loop starts, and into the shared folder, so it is removed together
  // with the other files.
  static const fs::path tiny = [] {
    fs::path path = Folder() / "tiny.xml";
    qvl::file::WriteFileAtomically(path, "<root/>\n");
    return path;
  }();
  Xmllint(state, tiny);
}
BENCHMARK(BM_XmllintTiny)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
