/*
 * Puts two property pages over one shared type record, each with its own view state.
 */
#include "player/options/DetailTypeDlg.h"

CDetailTypeDlg::CDetailTypeDlg(OptionPageState* states, sl::TypeConfig* record)
    : CTabHolderDlg(202), wmv(&states[0], record), flv(&states[1], record) {
  AddTab(&wmv, CBasePropDlg::kTabTemplate, L"WMV");
  AddTab(&flv, CBasePropDlg::kTabTemplate, L"FLV");
}
