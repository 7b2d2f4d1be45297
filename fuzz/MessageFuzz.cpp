// A post's name and message from a board: made safe (as the whole sanitizer makes them), then
// given their links as the view formats them.
#include <cstdlib>
#include <vector>

#include "board/engine/RemoteText.h"
#include "board/engine/ResHtmlFormatter.h"
#include "fuzz/FuzzInput.h"
#include "platform/text/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = qvl::fuzz::Parts(qvl::fuzz::Text(data, size), 2);
  using bbs::SanitizeRule;
  const std::wstring rawName = qvl::text::FromUtf8(parts[0]), rawMessage = qvl::text::FromUtf8(parts[1]);
  const std::wstring name = bbs::SanitizeName(rawName);
  std::wstring message = bbs::SanitizeMessage(rawMessage);
  if (name != bbs::SanitizeWholly(rawName, SanitizeRule::Name) ||
      message != bbs::SanitizeWholly(rawMessage, SanitizeRule::Message))
    std::abort();
  for (const std::wstring* text : {&rawName, &rawMessage, static_cast<const std::wstring*>(&message)})
    if (bbs::SanitizePlain(*text) != bbs::SanitizeWholly(*text, SanitizeRule::Plain)) std::abort();
  bbs::SanitizePlain(message);
  std::vector<std::wstring> urls;
  std::vector<bbs::Range> anchors;
  bbs::FormatResHtml(name, message, urls, anchors);
  bbs::EscapeAttribute(message);
  return 0;
}
