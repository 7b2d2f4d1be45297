// The FLV stream of a node, served by a local stand-in and recorded into a file with the debug
// log on (so every script tag is dumped too).
#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <string>

#include <unistd.h>

#include "fuzz/FuzzInput.h"
#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "recorder/recording/FLVRecorder.h"
#include "recorder/recording/RecordingSettings.h"
#include "testing/http/TestHttpServer.h"

namespace {

class Settings : public qvl::recording::RecordingSettings {
public:
  qvl::recording::RecordingOptions Get() const override { return {}; }
};

// One server and one folder serve every input of the process. The process id in the folder name
// keeps fuzzers running side by side out of each other's files.
struct Stand {
  qvl::testing::TestHttpServer server;
  std::mutex lock;
  std::string body;
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qvl-fuzz-flv-" + std::to_string(::getpid()));

  Stand() {
    std::filesystem::create_directories(folder);
    // The handler runs on a server thread while the fuzz thread swaps the body between inputs, so
    // both sides take the lock. It captures this, so the Stand must stay where it was built.
    server.SetHandler("/stream/*", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard guard(lock);
      res.set_content(body, "video/x-flv");
    });
  }
};

Stand& TheStand() {
  static Stand stand;
  return stand;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& stand = TheStand();
  {
    // The inner scope frees the lock before Record starts; held any longer, the handler would
    // block on it while the recorder waits for its reply.
    std::lock_guard guard(stand.lock);
    stand.body.assign(qvl::fuzz::Text(data, size));
  }
  Settings settings;
  std::int32_t split = 0;
  const std::wstring channelId = L"C4563F11FB63DAC1474E3D95570D570A";  // outlives the recorder, as it must
  qvl::recording::CFLVRecorder recorder(channelId, split, nullptr, settings);
  recorder.SetReadTimeoutMs(2000);
  const auto out = stand.folder / "out.flv";
  recorder.Record(qvl::file::FromPath(out),
                  qvl::text::FromUtf8(stand.server.Url("/stream/C4563F11FB63DAC1474E3D95570D570A.flv")), 2000,
                  qvl::file::FromPath(stand.folder / "debug.log"));
  // The error_code overloads keep a file that was not written from throwing. Removing both files
  // stops one input's output from reaching the next.
  std::error_code error;
  std::filesystem::remove(out, error);
  std::filesystem::remove(stand.folder / "debug.log", error);
  return 0;
}
