// The depth check that runs before every XML read, against the read it guards, on a node's
// status report of 16 MB (thousands of channels with their hits, as the largest node sends it).
#include <benchmark/benchmark.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>
#include <string>

#include "platform/text/Utf8.h"
#include "platform/text/XmlDepth.h"

namespace {

const std::string& Report() {
  // Built on the first call and shared by the three benchmarks, each of which calls this before
  // its loop, so building it is not timed.
  static const std::string report = [] {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<peercast>\n<channels_found total=\"0\">\n";
    // The size is tested before each channel is added, so the text ends at 16,777,216 bytes or up
    // to one channel more, plus the closing tags. More channels make it longer but not deeper: a
    // host always sits at the fifth level.
    for (int i = 0; text.size() < (16u << 20); ++i) {
      text += "<channel name=\"配信 " + std::to_string(i) +
              " &lt;Free&gt;\" id=\"C4563F11FB63DAC1474E3D95570D570A\" bitrate=\"464\" type=\"FLV\" genre=\"game\" "
              "desc=\"説明 <!-- not a comment -->\" url=\"http://example/\" uptime=\"6\" comment=\"\" skips=\"0\" "
              "age=\"6\" bcflags=\"0\">\n<hits hosts=\"1\" listeners=\"0\" relays=\"0\" firewalled=\"0\">\n"
              "<host ip=\"192.0.2.1:7144\" hops=\"1\" listeners=\"0\" relays=\"0\" uptime=\"6\" push=\"0\"/>\n"
              "</hits>\n<track title=\"\" artist=\"\" album=\"\" genre=\"\" contact=\"\"/>\n</channel>\n";
    }
    return text + "</channels_found>\n</peercast>\n";
  }();
  return report;
}

void BM_DepthCheck(benchmark::State& state) {
  const std::string& text = Report();
  for (auto _ : state) benchmark::DoNotOptimize(qvl::text::XmlDepthWithin(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DepthCheck)->Unit(benchmark::kMillisecond);

void BM_DepthCheckWide(benchmark::State& state) {
  // Converted before the loop, so only the check on wide text is timed.
  const std::wstring text = qvl::text::FromUtf8(Report());
  for (auto _ : state) benchmark::DoNotOptimize(qvl::text::XmlDepthWithin(text));
  // Bytes of the UTF-8 report, not of the wide copy, so that this rate can be set directly beside
  // the narrow check and the read.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Report().size()));
}
BENCHMARK(BM_DepthCheckWide)->Unit(benchmark::kMillisecond);

// The yardstick: Boost's reader on the same report.
void BM_ReadXml(benchmark::State& state) {
  const std::string& text = Report();
  for (auto _ : state) {
    // Made and destroyed in every pass, so the time includes allocating and freeing the whole
    // tree, and also the stream's copy of the text.
    boost::property_tree::ptree tree;
    std::istringstream stream(text);
    boost::property_tree::read_xml(stream, tree);
    // Only counts the top-level children; it is there to keep the result in use.
    benchmark::DoNotOptimize(tree.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadXml)->Unit(benchmark::kMillisecond);

}  // namespace
