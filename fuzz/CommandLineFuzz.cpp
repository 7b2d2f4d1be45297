// A stored command line: split by the Windows rules, then expanded for a channel whose texts
// come from the same input (the contact address stays a local one, so nothing is looked up).
#include <array>

#include "fuzz/FuzzInput.h"
#include "platform/process/CommandLineWords.h"
#include "platform/text/Utf8.h"
#include "recorder/channels/CommandTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = qvl::fuzz::Parts(qvl::fuzz::Text(data, size), 21);
  const std::wstring templ = qvl::text::FromUtf8(parts[0]);
  qvl::process::SplitWindowsCommandLine(templ);
  std::array<std::wstring, 20> fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = qvl::text::FromUtf8(parts[i + 1]);
  fields[2] = L"127.0.0.1:7144";
  ExpandCommandArguments(templ, fields, L"localhost:7144", L"filter", L"YP", L"http://yp.example/");
  return 0;
}
