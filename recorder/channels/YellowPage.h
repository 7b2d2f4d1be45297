#pragma once

#include <string>
#include <string_view>

#include "platform/types/WinTypes.h"
#include "recorder/channels/ItemList.h"

// One YP; the field names are the keys of the older INI settings.
struct CYellowPageItem {
  std::wstring wsName = L"YP";
  std::wstring wsURL = L"http://";
  std::wstring wsNameSpace;
  bool bCheck = false;
  bool bTab = false;
  bool bNoAllList = false;
  qvl::COLORREF crTextColor = 0;
  qvl::COLORREF crBGColor = 0xFFFFFF;
  bool bTextColor = false;
  bool bBGColor = false;
  bool deleteMark = false;
};

// The recorder's list of yellow pages, fetched in list order at each refresh.
class CYellowPage : public ItemList<CYellowPageItem> {
 public:
  using CItem = CYellowPageItem;

  // The k-th enabled YP (zero-based) as a list index; -1 when fewer are enabled.
  int FindEnabled(int k) const;

  void Add(std::wstring_view name, std::wstring_view url, std::wstring_view nameSpace, bool check,
           bool tab, bool noAllList, qvl::COLORREF textColor, qvl::COLORREF bgColor,
           bool textColorEnabled, bool bgColorEnabled);

  // Deleting a selection: mark each selected index, then remove in one pass, so the
  // selection's indices stay valid until the removal.
  bool MarkForDelete(int index);
  void RemoveMarked();

  bool GetName(int index, std::wstring& out) const;
  bool SetName(int index, std::wstring_view value);
  bool GetUrl(int index, std::wstring& out) const;
  bool SetUrl(int index, std::wstring_view value);
  bool GetNameSpace(int index, std::wstring& out) const;
  bool SetNameSpace(int index, std::wstring_view value);
  bool GetEnabled(int index) const;
  bool SetEnabled(int index, bool value);
  bool GetTab(int index) const;
  bool SetTab(int index, bool value);
  bool GetNoAllList(int index) const;
  bool SetNoAllList(int index, bool value);
  qvl::COLORREF GetTextColor(int index) const;  // 0 out of range
  bool SetTextColor(int index, qvl::COLORREF value);
  qvl::COLORREF GetBgColor(int index) const;  // white out of range
  bool SetBgColor(int index, qvl::COLORREF value);
  bool GetTextColorEnabled(int index) const;
  bool SetTextColorEnabled(int index, bool value);
  bool GetBgColorEnabled(int index) const;
  bool SetBgColorEnabled(int index, bool value);
};
