/*
 * Loads the HTML templates of a thread skin and a popup skin and derives the post template without
 * its "new" classes. LoadThreadSkin treats each folder's two files as a pair and gathers an error
 * text for each pair that fails. One failed pair discards both, leaving just an error page in the
 * header.
 */
#include "utl/ThreadSkin.h"

#include <optional>

#include <boost/regex.hpp>

#include "platform/file/AtomicFile.h"
#include "platform/file/PathText.h"
#include "utl/TextUtility.h"

namespace utl {
namespace {

std::optional<std::wstring> ReadText(const std::filesystem::path& path) {
  const auto bytes = qvl::file::ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return ToWide(*bytes);
}

}  // namespace

bool RemoveNewClasses(std::wstring& text) {
  try {
    // Group 2 is the opening quote, and \2 demands the same one to close, so class='a"b' is read
    // whole. Groups 1 and 4 keep the rest of the tag.
    const boost::wregex re(L"(<[^>]*?class\\s*=\\s*)([\"'])(.*?)\\2([^>]*?>)", boost::regex_constants::perl);
    std::wstring out;
    auto last = text.cbegin();
    for (boost::wsregex_iterator it(text.cbegin(), text.cend(), re), end; it != end; ++it) {
      const auto& m = *it;
      out.append(last, m[0].first);
      last = m[0].second;
      const std::wstring value = m[3].str();
      if (value == L"new") {
        out += m[1].str() + m[2].str() + m[2].str() + m[4].str();
      } else if (value.compare(0, 4, L"new-") == 0) {
        // Drops the four characters of "new-": class="new-post" becomes class="post". A value such
        // as "newer" fails both tests and is copied unchanged.
        out += m[1].str() + m[2].str() + value.substr(4) + m[2].str() + m[4].str();
      } else {
        out += m[0].str();
      }
    }
    out.append(last, text.cend());
    // Swapping last leaves the caller's text untouched if anything above throws.
    text.swap(out);
    return true;
  } catch (...) {
    return false;
  }
}

void LoadThreadSkin(ThreadSkin& skin, const std::filesystem::path& programFolder, const std::wstring& threadFolder,
                    const std::wstring& popupFolder) {
  const auto threadDir = programFolder / "skin" / qvl::file::ToPath(threadFolder);
  const auto popupDir = programFolder / "skin" / qvl::file::ToPath(popupFolder);
  std::wstring errors;
  skin = ThreadSkin{};

  auto header = ReadText(threadDir / "Header.html");
  std::optional<std::wstring> res;
  if (header) res = ReadText(threadDir / "Res.html");
  if (header && res) {
    skin.header = *header;
    skin.resNew = *res;
    skin.res = *res;
    if (!RemoveNewClasses(skin.res)) skin.res = *res;
  } else {
    errors += L"スレッドスキンファイルの読み込みに失敗しました<br>以下のファイルが必要です<br>Header.html<br>Res.html<br><br>";
  }

  auto popupHeader = ReadText(popupDir / "PopupHeader.html");
  std::optional<std::wstring> popupRes;
  if (popupHeader) popupRes = ReadText(popupDir / "PopupRes.html");
  if (popupHeader && popupRes) {
    skin.popupHeader = *popupHeader;
    skin.popupRes = *popupRes;
  } else {
    errors += L"ポップアップスキンファイルの読み込みに失敗しました<br>以下のファイルが必要です<br>PopupHeader.html<br>PopupRes.html<br><br>";
  }

  // Both messages can be present here, so one page reports both failures.
  if (!errors.empty()) {
    skin = ThreadSkin{};
    skin.header = L"<html><head></head><body bgcolor=\"#f0f0f0\">" + errors + L"</body></head></html>";
  }
}

}  // namespace utl
