#pragma once

#include <string>
#include <string_view>

#include "platform/types/WinTypes.h"
#include "recorder/channels/LaunchList.h"

// One tool; the field names are the keys of the older INI settings.
struct CToolListItem {
  qvl::BOOL bCheck = 0;    // offered in the menus
  qvl::BOOL bBrowser = 0;  // the expanded arguments are an address for the web browser
  qvl::BOOL bConnect = 0;  // connect the channel's relay on the node before the start
  std::wstring wsName;     // the menu text
  std::wstring wsPath;
  std::wstring wsArg;  // command-line template
};

// The named programs the channel and download tabs offer in their menus.
class CToolList : public LaunchList<CToolListItem> {
 public:
  using CItem = CToolListItem;

  void Add(qvl::BOOL check, qvl::BOOL browser, qvl::BOOL connect, std::wstring_view name,
           std::wstring_view path, std::wstring_view arguments);

  bool GetName(int index, std::wstring& out) const;
  bool SetName(int index, std::wstring_view value);
};
