// A post's name and message from a board: made safe, then given their links as the view
// formats them.
#include <vector>

#include "board/engine/RemoteText.h"
#include "board/engine/ResHtmlFormatter.h"
#include "fuzz/FuzzInput.h"
#include "platform/text/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = qvl::fuzz::Parts(qvl::fuzz::Text(data, size), 2);
  const std::wstring name = bbs::SanitizeName(qvl::text::FromUtf8(parts[0]));
  std::wstring message = bbs::SanitizeMessage(qvl::text::FromUtf8(parts[1]));
  bbs::SanitizePlain(message);
  std::vector<std::wstring> urls;
  std::vector<bbs::Range> anchors;
  bbs::FormatResHtml(name, message, urls, anchors);
  bbs::EscapeAttribute(message);
  return 0;
}
