// A board's reply to a post (bbs.cgi, write.cgi): gunzipped when it is gzip, decoded as each
// board kind decodes it, and classified as accepted or refused.
#include <string>

#include "board/engine/BaseBBS.h"
#include "fuzz/FuzzInput.h"
#include "platform/text/Utf8.h"
#include "utl/Mlang.h"
#include "utl/TextUtility.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(qvl::fuzz::Text(data, size));
  if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
    std::string plain;
    if (!utl::GzipDecompress(plain, bytes, 8u << 20)) return 0;
    bytes.swap(plain);
  }
  for (int codePage : {932, 51932}) {
    std::wstring refusal;
    bbs::BaseBBS::CheckPostResponse(Mlang::GetInstance().ToWide(bytes, codePage), refusal);
  }
  std::wstring refusal;
  bbs::BaseBBS::CheckPostResponse(qvl::text::FromUtf8(bytes), refusal);
  return 0;
}
