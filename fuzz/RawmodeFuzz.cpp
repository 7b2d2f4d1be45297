// A Shitaraba rawmode.cgi reply: each line read as a post and made safe for the view.
#include "fuzz/BoardFuzz.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::ReadPosts(std::string(qvl::fuzz::Text(data, size)), 51932, qvl::fuzz::ShitarabaBoard());
  return 0;
}
