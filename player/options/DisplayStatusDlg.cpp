/*
 * Hands the shared look page its simple status-bar preset and three labelled colour rows, the
 * first of them with two entries.
 */
#include "player/options/DisplayStatusDlg.h"

#include "player/settings/LookPresets.h"

sl::StatusConfig CDisplayStatusDlg::SimpleLook() const { return sl::LookPresets::SimpleStatus(); }

void CDisplayStatusDlg::BuildColours(QGridLayout& grid) {
  AddColours(grid, {{QStringLiteral("背景"), {{1086, 0}, {1087, 1}}},
                    {QStringLiteral("上"), {{1089, 2}}},
                    {QStringLiteral("下"), {{1095, 3}}}});
}
