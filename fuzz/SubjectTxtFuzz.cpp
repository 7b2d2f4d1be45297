// subject.txt of both board kinds: each line read as a thread of the list.
#include "fuzz/BoardFuzz.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(qvl::fuzz::Text(data, size));
  qvl::fuzz::ForEachLine(bytes, 932, [](const std::wstring& line) {
    bbs::ThreadInfo thread;
    qvl::fuzz::TwoChannelBoard().ParseSubjectLine(thread, line);
  });
  qvl::fuzz::ForEachLine(bytes, 51932, [](const std::wstring& line) {
    bbs::ThreadInfo thread;
    qvl::fuzz::ShitarabaBoard().ParseSubjectLine(thread, line);
  });
  return 0;
}
