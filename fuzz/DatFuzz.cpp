// A 2ch-style .dat file: each line read as a post and made safe for the view, and the
// whole file loaded as a thread is.
#include "fuzz/BoardFuzz.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(qvl::fuzz::Text(data, size));
  qvl::fuzz::ReadPosts(bytes, 932, qvl::fuzz::TwoChannelBoard());
  static qvl::fuzz::LoadingBoard<bbs::BaseBBS> board(932);
  qvl::fuzz::CheckLoad(bytes, 932, board, false);
  return 0;
}
