#pragma once

#include <string>

#include "utl/Mlang.h"

// Board text in the code pages the servers send.
inline std::string Sjis(const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 932); }
inline std::string Euc(const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 51932); }
