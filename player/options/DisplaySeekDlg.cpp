/*
 * Supplies the seek look's own parts to the shared look dialog: its simple preset, its colour
 * buttons, and a knob number with one more text colour. Once the base has set itself up, the
 * sample view is given a time to show.
 */
#include "player/options/DisplaySeekDlg.h"

#include "player/settings/LookPresets.h"

sl::SeekConfig CDisplaySeekDlg::SimpleLook() const { return sl::LookPresets::SimpleSeek(); }

void CDisplaySeekDlg::BuildColours(QGridLayout& grid) {
  // The second numbers run from 0 to 9, while the first have gaps, such as 1089 to 1095, so both
  // are spelled out.
  AddColours(grid, {{QStringLiteral("再生済み"), {{1086, 0}, {1087, 1}}},
                    {QStringLiteral("未再生"), {{1089, 2}, {1095, 3}}},
                    {QStringLiteral("ノブ"), {{1096, 4}, {1097, 5}}},
                    {QStringLiteral("上端"), {{1098, 6}, {1099, 7}}},
                    {QStringLiteral("下端"), {{1101, 8}, {1102, 9}}}});
}

void CDisplaySeekDlg::BuildFurther(QGridLayout& grid) {
  AddNumber(grid, 1103, QStringLiteral("ノブ"), 0, 100, &sl::SeekConfig::knob, 1, 0);
  // The unplayed part's text colour sits beside the number boxes.
  AddLabel(grid, QStringLiteral("文字色(未再生)"), 1, 2);
  AddColor(grid, 1100, QStringLiteral("t2"), [](sl::SeekConfig& r) -> qvl::COLORREF& { return r.text[1]; }, 1, 3);
}

void CDisplaySeekDlg::OnInitDialog() {
  // The base goes first, since the sample view is used right after it.
  CDisplayLookDlg::OnInitDialog();
  SampleView()->sampleTime = created_;
  // Assigning the time is a plain member write, so the repaint is requested here.
  SampleView()->update();
}
