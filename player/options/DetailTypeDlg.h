#pragma once

#include "player/options/DetailTypeFLVDlg.h"
#include "player/options/DetailTypeWMVDlg.h"
#include "player/options/TabHolderDlg.h"

// "タイプ": the Windows Media and FLV tabs over the stream type record. `states` are the view
// states of the two tabs.
class CDetailTypeDlg : public CTabHolderDlg {
public:
  CDetailTypeDlg(OptionPageState* states, sl::TypeConfig* record);

  CDetailTypeWMVDlg wmv;
  CDetailTypeFLVDlg flv;
};
