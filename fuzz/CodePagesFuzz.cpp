// Bytes in each code page a board or a file may use: decoded, encoded again, and folded as the
// searches fold them.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "platform/text/CodePage.h"
#include "platform/text/Utf8.h"
#include "platform/text/WidthFold.h"
#include "utl/Mlang.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = qvl::fuzz::Text(data, size);
  for (int codePage : {932, 51932, 65001}) {
    for (bool strict : {false, true}) {
      std::wstring text;
      const bool decoded = qvl::text::DecodeCodePage(codePage, bytes, text, strict);
      if (codePage != 65001) {
        // The table gives what ICU gives, byte for byte.
        std::wstring icu;
        if (qvl::text::DecodeCodePageWithIcu(codePage, bytes, icu, strict) != decoded || (decoded && icu != text))
          std::abort();
      }
      if (!decoded) continue;
      // A zero character comes of a zero byte alone.
      if (text.find(L'\0') != std::wstring::npos && bytes.find('\0') == std::string_view::npos) std::abort();
      std::string back;
      qvl::text::EncodeCodePage(codePage, text, back, strict);
      qvl::text::FoldToHalfWidth(text);
    }
    const std::wstring wide = Mlang::GetInstance().ToWide(std::string(bytes), codePage);
    Mlang::GetInstance().FromWide(wide, codePage);
  }
  std::wstring checked;
  qvl::text::FromUtf8Checked(bytes, checked);
  qvl::text::ToUtf8(qvl::text::FromUtf8Full(bytes));
  // The wide text as it comes in, every value a wchar_t can hold.
  std::wstring raw;
  for (std::size_t i = 0; i + 4 <= size; i += 4)
    raw.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8) | (data[i + 2] << 16) | (data[i + 3] << 24)));
  qvl::text::ToUtf8(raw);
  qvl::text::FoldToHalfWidth(raw);
  for (int codePage : {932, 51932, 65001}) {
    std::string out;
    qvl::text::EncodeCodePage(codePage, raw, out, false);
    Mlang::GetInstance().FromWide(raw, codePage);
  }
  return 0;
}
