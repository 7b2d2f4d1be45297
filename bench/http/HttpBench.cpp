// A 1 MB index.txt served gzip-encoded from a local YP, fetched the ways the suite does and by
// the curl program as the yardstick. Wall-clock times: the server runs in this process, curl
// in a child.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/http/Gzip.h"
#include "platform/http/HttpRequest.h"
#include "platform/process/Spawn.h"
#include "platform/text/Utf8.h"
#include "recorder/channels/HttpGetClient.h"
#include "testing/yp/YpIndex.h"
#include "testing/yp/YpServer.h"

namespace {

qvl::testing::YpServer& Yp() {
  static qvl::testing::YpServer* yp = [] {
    auto* server = new qvl::testing::YpServer();
    server->SetBody(qvl::testing::YpIndex::GeneratedBody(1 << 20, qvl::testing::YpIndex::LineEnd::CrLf));
    return server;
  }();
  return *yp;
}

// The recorder's YP fetch: GET with gzip, gunzip, UTF-8 to wide text, one client reset for one YP
// after another as the refresh cycle uses it.
void BM_HttpGetClient(benchmark::State& state) {
  const std::wstring url = qvl::text::FromUtf8(Yp().Url());
  CHttpGetClient client(L"QvlBench/1.0", L"", 10000, true);
  for (auto _ : state) {
    client.Reset();
    if (!client.Get(url)) state.SkipWithError("GET failed");
    benchmark::DoNotOptimize(client.body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_HttpGetClient)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with a new client per GET (the other callers' way): fresh buffers every time.
void BM_HttpGetClientFresh(benchmark::State& state) {
  const std::wstring url = qvl::text::FromUtf8(Yp().Url());
  for (auto _ : state) {
    CHttpGetClient client(L"QvlBench/1.0", L"", 10000, true);
    if (!client.Get(url)) state.SkipWithError("GET failed");
    benchmark::DoNotOptimize(client.body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_HttpGetClientFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// The HTTP layer and the gunzip helper alone, without the wide-text decoding.
void BM_HttpRequestAndGunzip(benchmark::State& state) {
  const std::string url = Yp().Url();
  qvl::http::HttpSession session;
  for (auto _ : state) {
    qvl::http::HttpRequest request(session, "GET", url);
    request.AddHeader("Accept-Encoding", "gzip");
    std::string packed, plain;
    if (!request.Send() || !request.ReadAll(packed, 16 << 20) ||
        !qvl::http::GunzipBytes(packed, plain, 16 << 20)) {
      state.SkipWithError("fetch failed");
    }
    benchmark::DoNotOptimize(plain.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_HttpRequestAndGunzip)->Unit(benchmark::kMillisecond)->UseRealTime();

// The UTF-8 to wide-text step of the fetch alone, on the same 1 MB body.
void BM_DecodeBodyToWide(benchmark::State& state) {
  const std::string body = qvl::testing::YpIndex::GeneratedBody(1 << 20, qvl::testing::YpIndex::LineEnd::CrLf);
  for (auto _ : state) {
    std::wstring text = qvl::text::FromUtf8(body);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_DecodeBodyToWide)->Unit(benchmark::kMillisecond);

// The yardstick: `curl --compressed` on the same URL (its process start included).
void BM_CurlCompressed(benchmark::State& state) {
  const std::string url = Yp().Url();
  for (auto _ : state) {
    const auto child = qvl::process::Spawn({"curl", {"--compressed", "-s", "-o", "/dev/null", url}, {}});
    if (!child || qvl::process::WaitForExit(child.pid) != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_CurlCompressed)->Unit(benchmark::kMillisecond)->UseRealTime();

// curl on a ten-byte reply: its process start and set-up, to read the line above against.
void BM_CurlTinyReply(benchmark::State& state) {
  Yp().Server().SetReply("/tiny", {.body = "0123456789"});
  const std::string url = Yp().Server().Url("/tiny");
  for (auto _ : state) {
    const auto child = qvl::process::Spawn({"curl", {"--compressed", "-s", "-o", "/dev/null", url}, {}});
    if (!child || qvl::process::WaitForExit(child.pid) != 0) state.SkipWithError("curl failed");
  }
}
BENCHMARK(BM_CurlTinyReply)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
