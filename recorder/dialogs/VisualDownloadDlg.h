#pragma once

#include "recorder/dialogs/VisualColumnPage.h"

// "ダウンロード": the download list's columns; its stretch column is the download status.
class CVisualDownloadDlg : public VisualColumnPage {
 public:
  explicit CVisualDownloadDlg(QWidget* parent = nullptr);
};
