// A thread-view skin as a user installs it: Header.html, Res.html, PopupHeader.html and
// PopupRes.html read from the skin folder (the input cut at NUL bytes into the four files and a
// post's name, mail, date and message), then the header and a post expanded.
#include "board/engine/BBSSkin.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/SettingsFolder.h"
#include "platform/text/Utf8.h"
#include "utl/ThreadSkin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = qvl::fuzz::Parts(qvl::fuzz::Text(data, size), 8);
  const auto folder = qvl::fuzz::FreshProgramFolder("skin");
  const char* files[] = {"default/Header.html", "default/Res.html", "chat/PopupHeader.html", "chat/PopupRes.html"};
  for (std::size_t i = 0; i < 4; ++i) qvl::fuzz::WriteInto(folder / "skin" / files[i], parts[i]);
  utl::ThreadSkin skin;
  utl::LoadThreadSkin(skin, folder, L"default", L"chat");
  bbs::ResInfo res;
  res.number = L"1";
  res.name = qvl::text::FromUtf8(parts[4]);
  res.mail = qvl::text::FromUtf8(parts[5]);
  res.date = qvl::text::ToUtf16(qvl::text::FromUtf8(parts[6]));
  res.message = qvl::text::ToUtf16(qvl::text::FromUtf8(parts[7]));
  res.id = L"abc";
  res.idTotal = 2;
  res.idOrdinal = 1;
  for (const sl::SkinConfig& config : {sl::SkinConfig::ThreadDefaults(), sl::SkinConfig::PopupDefaults()}) {
    const bbs::BBSSkin expander(config, L"名無しさん");
    expander.ExpandHeader(skin.header);
    expander.ExpandRes(skin.res, res);
    expander.ExpandRes(skin.resNew, res);
    expander.ExpandHeader(skin.popupHeader);
    expander.ExpandRes(skin.popupRes, res);
    expander.RemoveDefaultName(res.name);
  }
  return 0;
}
