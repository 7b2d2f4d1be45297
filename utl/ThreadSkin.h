#pragma once

#include <filesystem>
#include <string>

namespace utl {

// The five skin texts the thread views render with.
struct ThreadSkin {
  std::wstring header;
  std::wstring res;         // post template with the new-post classes emptied
  std::wstring resNew;      // post template as read
  std::wstring popupHeader;
  std::wstring popupRes;
};

// Reads programFolder/skin/<threadFolder>/{Header,Res}.html and
// programFolder/skin/<popupFolder>/{PopupHeader,PopupRes}.html. When a file is missing the
// header becomes an error page naming the files a skin needs and the other texts are empty.
void LoadThreadSkin(ThreadSkin& skin, const std::filesystem::path& programFolder, const std::wstring& threadFolder,
                    const std::wstring& popupFolder);

// class="new" becomes class="" and class="new-x" becomes class="x" in every tag.
bool RemoveNewClasses(std::wstring& text);

}  // namespace utl
