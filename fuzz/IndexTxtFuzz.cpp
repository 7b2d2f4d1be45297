// index.txt of a yellow page: gunzipped when it is gzip, decoded from UTF-8, merged twice (the
// second merge replaces what the first added).
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/http/Gzip.h"
#include "platform/text/Utf8.h"
#include "recorder/channels/ChannelList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(qvl::fuzz::Text(data, size));
  if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
    std::string plain;
    if (!qvl::http::GunzipBytes(bytes, plain, 8u << 20)) return 0;
    bytes = std::move(plain);
  }
  const std::wstring body = qvl::text::FromUtf8(bytes);
  CChannelList list;
  for (int pass = 0; pass < 2; ++pass)
    list.UpdateFromIndexText(L"YP", L"http://yp.example/", false, 0, 0xFFFFFF, body.c_str(), 2);
  std::size_t pos = 0;
  CChannelList::Texts texts;
  while (list.ParseIndexLine(&texts, body, &pos) > 0) texts = {};
  return 0;
}
