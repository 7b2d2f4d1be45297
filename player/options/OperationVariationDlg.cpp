/*
 * Builds an option page with a group of three step rows (normal, small, large) for each of four
 * operation settings: volume, seek, thread scroll and window zoom. The rows are made from the
 * fields of the sl::OperationConfig behind config_, which the page does not own. OnInitDialog
 * lists the groups and AddStepItems fills each one.
 */
#include "player/options/OperationVariationDlg.h"

#include "platform/ui/PropertyItem.h"

void COperationVariationDlg::AddStepItems(qvl::ui::PropertyItem* group, sl::OperationConfig::Steps& steps,
                                          int maximum) {
  // The pairs hold pointers, so that *value below is the settings field itself and not a copy
  // inside this temporary list.
  for (auto [name, value] : {std::pair<const wchar_t*, int*>{L"通常", &steps.normal},
                             std::pair<const wchar_t*, int*>{L"小(+Shift)", &steps.low},
                             std::pair<const wchar_t*, int*>{L"大(+Ctrl)", &steps.high}}) {
    qvl::ui::PropertyItem* item = Operator().AddNumber(name, *value, L"");
    item->SetRange(0, maximum);
    group->AddSubItem(item);
  }
}

void COperationVariationDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  struct Group {
    const wchar_t* name;
    sl::OperationConfig::Steps* steps;
    int maximum;
  };
  // One maximum serves the three steps of a group: 600000 milliseconds lets a seek step reach ten
  // minutes.
  for (const Group& g : {Group{L"音量変化量(%)", &config_->volume, 100},
                         Group{L"シーク移動量(ミリ秒)", &config_->seekStep, 600000},
                         Group{L"スレッドスクロール量(レス数)", &config_->scroll, 10000},
                         Group{L"ウィンドウ拡大/縮小量(%)", &config_->zoom, 100}}) {
    qvl::ui::PropertyItem* group = Operator().AddGroup(g.name);
    Operator().AddProperty(group);
    AddStepItems(group, *g.steps, g.maximum);
  }
}

void COperationVariationDlg::ResetToDefault() {
  const sl::OperationConfig defaults;
  // The config is shared with the window page, so the four step sets are copied one by one;
  // assigning the whole struct would also reset the frame and snap values.
  config_->volume = defaults.volume;
  config_->seekStep = defaults.seekStep;
  config_->scroll = defaults.scroll;
  config_->zoom = defaults.zoom;
  Operator().Load();
}
