#include "recorder/channels/ToolList.h"

void CToolList::Add(qvl::BOOL check, qvl::BOOL browser, qvl::BOOL connect, std::wstring_view name,
                    std::wstring_view path, std::wstring_view arguments) {
  Append(CItem{check, browser, connect, std::wstring(name), std::wstring(path),
               std::wstring(arguments)});
}

qvl::BOOL CToolList::GetEnabled(int index) const { return Get(index, &CItem::bCheck, 0); }
bool CToolList::SetEnabled(int index, qvl::BOOL value) { return Set(index, &CItem::bCheck, value); }
qvl::BOOL CToolList::GetBrowser(int index) const { return Get(index, &CItem::bBrowser, 0); }
bool CToolList::SetBrowser(int index, qvl::BOOL value) {
  return Set(index, &CItem::bBrowser, value);
}
qvl::BOOL CToolList::GetConnect(int index) const { return Get(index, &CItem::bConnect, 0); }
bool CToolList::SetConnect(int index, qvl::BOOL value) {
  return Set(index, &CItem::bConnect, value);
}
bool CToolList::GetName(int index, std::wstring& out) const {
  return GetText(index, &CItem::wsName, out);
}
bool CToolList::SetName(int index, std::wstring_view value) {
  return Set(index, &CItem::wsName, value);
}
bool CToolList::GetPath(int index, std::wstring& out) const {
  return GetText(index, &CItem::wsPath, out);
}
bool CToolList::SetPath(int index, std::wstring_view value) {
  return Set(index, &CItem::wsPath, value);
}
bool CToolList::GetArguments(int index, std::wstring& out) const {
  return GetText(index, &CItem::wsArg, out);
}
bool CToolList::SetArguments(int index, std::wstring_view value) {
  return Set(index, &CItem::wsArg, value);
}
