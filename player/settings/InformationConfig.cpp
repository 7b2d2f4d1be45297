#include "player/settings/InformationConfig.h"

namespace sl {

InformationConfig::InformationConfig() {
  status.fill(true);
  panel.fill(true);
  // A YP's listing codes at the start of the genre.
  rules[kGenre].push_back({true, L"YP掲載設定を削除", L"^(sp|tp)(:?)(\\?\?)(@*)(\\+?)(#?)", L""});
}

}  // namespace sl
