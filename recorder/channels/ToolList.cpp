/*
 * Adds tools to the list and reads or replaces their names, passing the CToolListItem member
 * concerned to the helpers inherited from LaunchList.
 */
#include "recorder/channels/ToolList.h"

void CToolList::Add(qvl::BOOL check, qvl::BOOL browser, qvl::BOOL connect, std::wstring_view name,
                    std::wstring_view path, std::wstring_view arguments) {
  Append(CItem{check, browser, connect, std::wstring(name), std::wstring(path),
               std::wstring(arguments)});
}

bool CToolList::GetName(int index, std::wstring& out) const {
  return GetText(index, &CItem::wsName, out);
}
bool CToolList::SetName(int index, std::wstring_view value) {
  return Set(index, &CItem::wsName, value);
}
