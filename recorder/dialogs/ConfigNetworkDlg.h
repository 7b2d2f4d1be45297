#pragma once

#include <array>
#include <string>

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/ConfigPage.h"

namespace qvl::settings {
struct OptionValues;
}

// Tab "通信": time-outs, user agent, the node's address, the proxy and gzip for YP requests.
class CConfigNetworkDlg : public ConfigPage {
public:
  static constexpr int kResourceId = 137;
  explicit CConfigNetworkDlg(QWidget* parent = nullptr);

  void CopyFrom(const qvl::settings::OptionValues& v);
  void CopyTo(qvl::settings::OptionValues& v) const;

  void OnInitDialog() override;
  void OnDestroy() override;

  int selectUserAgent = 0;                    // network.base selectUserAgent (negative: the custom text)
  std::wstring userAgent;                     // network.base userAgent
  std::array<std::wstring, 3> builtInAgents;  // copied in and out, never changed here
  qvl::BOOL enableProxy = 0;                  // network.global enableProxy
  std::wstring proxy;                         // network.global proxy
  int timeout = 0;                            // network.base timeout (ms)
  qvl::BOOL gzip = 0;                         // network.global gzip
  std::wstring host;                          // network.base host
  int localTimeout = 0;                       // network.local timeout (ms)
};
