// A Shitaraba rawmode.cgi reply: each line read as a post and made safe for the view, and the
// whole file loaded as a thread is.
#include "fuzz/BoardFuzz.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(qvl::fuzz::Text(data, size));
  qvl::fuzz::ReadPosts(bytes, 51932, qvl::fuzz::ShitarabaBoard());
  static qvl::fuzz::LoadingBoard<bbs::ShitarabaBBS> board(51932);
  qvl::fuzz::CheckLoad(bytes, 51932, board, true);
  return 0;
}
