#pragma once

#include <string>

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/ConfigPage.h"

namespace qvl::settings {
struct OptionValues;
}

// Tab "PeerCast": where the local node's executable is and how the recorder treats the node.
class CConfigPeerCastDlg : public ConfigPage {
public:
  static constexpr int kResourceId = 156;
  explicit CConfigPeerCastDlg(QWidget* parent = nullptr);

  void CopyFrom(const qvl::settings::OptionValues& v);
  void CopyTo(qvl::settings::OptionValues& v) const;

  void OnInitDialog() override;
  void OnDestroy() override;
  void OnBrowse();

  std::wstring path;     // peercast.base path
  qvl::BOOL close = 0;   // peercast.base close
  qvl::BOOL refresh = 0; // peercast.info refresh
  qvl::BOOL remove = 0;  // peercast.info delete
};
